#pragma once
// The real program started on the tests' desktop, so that an operator's
// gestures can answer its windows while it runs; its error stream collected.

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace maj::test {

class ProgrammeLance {
public:
    // `variables`: "NOM=valeur" added to the program's environment.
    ProgrammeLance(const std::string& programme, const std::vector<std::string>& variables);
    // A program still running (a failed test) is stopped.
    ~ProgrammeLance();
    ProgrammeLance(const ProgrammeLance&) = delete;
    ProgrammeLance& operator=(const ProgrammeLance&) = delete;

    bool Demarre() const { return processus_ != nullptr; }
    DWORD Identifiant() const { return identifiant_; }
    bool Termine() const;
    // The exit code once ended, -1 when still running after `secondes`.
    long Attendre(DWORD secondes = 120);
    // Everything written on the error stream; valid once ended.
    const std::string& Erreurs();

private:
    HANDLE processus_ = nullptr;
    DWORD identifiant_ = 0;
    HANDLE lecture_ = nullptr;
    std::thread lecteur_;
    std::string erreurs_;
};

}  // namespace maj::test
