#pragma once
// Runs a Windows program to its end with no input, collecting what it writes
// on its output and error streams, for tests of whole programs.

#include <chrono>
#include <string>
#include <vector>

namespace maj::test {

struct IssueWindows {
    long statut = -1;  // exit code; -1 when the program could not be started or was stopped
    std::string sortie;
    std::string erreurs;
    bool delaiDepasse = false;
};

// How the program's error stream is given: read as it comes, or a pipe
// already full when the program starts and read only once it has ended (a
// scheduler that reads at the end).
enum class FluxErreurs { LuAuFil, PleinLuALaFin };

// `variables`: "NOM=valeur" set, or "NOM=" removed, in the program's
// environment, which is otherwise this process's. A program still running
// after `delai` is stopped (a hang, never a slow run).
// This process's environment with those changes, as CreateProcessW takes it
// (CREATE_UNICODE_ENVIRONMENT).
std::wstring EnvironnementWindows(const std::vector<std::string>& variables);

IssueWindows LancerWindows(const std::string& programme, const std::vector<std::string>& variables,
                           std::chrono::seconds delai = std::chrono::seconds(120),
                           FluxErreurs erreurs = FluxErreurs::LuAuFil);

}  // namespace maj::test
