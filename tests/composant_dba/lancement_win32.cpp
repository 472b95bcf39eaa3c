// Windows: the program gets its arguments quoted by the command-line rules,
// its input and outputs through pipes served by threads of their own.

#include <windows.h>

#include <thread>

#include "platform/win32/texte_large.h"
#include "composant_dba/lancement.h"

namespace maj::test {
namespace {

using maj::win32::Etroit;
using maj::win32::Large;

// One argument as the C runtime of the program splits it back.
std::wstring Cite(const std::wstring& argument) {
    // An argument without space, tab, newline, vertical tab or quote passes unchanged; an empty
    // one still needs quotes to remain an argument.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring cite = L"\"";
    // Backslashes are held back until the next character shows whether they come before a quote.
    std::size_t barres = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++barres;
            continue;
        }
        // Before a quote, the held backslashes are doubled and one more escapes the quote;
        // elsewhere they are copied as they were. For a\"b: a is copied, the backslash is held,
        // the quote gets 1*2+1 = 3 backslashes, giving "a\\\"b".
        cite.append(c == L'"' ? barres * 2 + 1 : barres, L'\\');
        barres = 0;
        cite.push_back(c);
    }
    cite.append(barres * 2, L'\\');
    return cite + L"\"";
}

// A pipe whose ends are both inheritable at creation; the constructor then removes inheritance
// from the parent's end, chosen by enfantLit.
struct Tube {
    HANDLE lecture = nullptr, ecriture = nullptr;
    explicit Tube(bool enfantLit) {
        SECURITY_ATTRIBUTES heritable{sizeof heritable, nullptr, TRUE};
        ::CreatePipe(&lecture, &ecriture, &heritable, 0);
        // Only the child's end is inherited.
        ::SetHandleInformation(enfantLit ? ecriture : lecture, HANDLE_FLAG_INHERIT, 0);
    }
};

void Fermer(HANDLE& h) {
    if (h) ::CloseHandle(h);
    h = nullptr;
}

// The thread reads until ReadFile fails or returns nothing, which happens once every write end,
// the child's included, is closed; vers must not be read before the thread is joined.
std::thread Lire(HANDLE& h, std::string& vers) {
    return std::thread([&h, &vers] {
        char tampon[4096];
        DWORD lus = 0;
        while (::ReadFile(h, tampon, sizeof tampon, &lus, nullptr) && lus > 0) vers.append(tampon, lus);
    });
}

}  // namespace

Issue Lancer(const std::vector<std::string>& arguments, const std::string& entree,
             const std::vector<std::string>& environnement, std::chrono::seconds delai) {
    std::wstring ligne;
    // Each argument is quoted on its own and joined with single spaces into one command line.
    for (const auto& a : arguments) ligne += (ligne.empty() ? L"" : L" ") + Cite(Large(a));
    std::wstring bloc;
    // Each variable ends with a null character, and one more null ends the block.
    for (const auto& variable : environnement) bloc += Large(variable) + L'\0';
    bloc += L'\0';

    Tube versEntree(true), depuisSortie(false), depuisErreurs(false);
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.dwFlags = STARTF_USESTDHANDLES;
    demarrage.hStdInput = versEntree.lecture;
    demarrage.hStdOutput = depuisSortie.ecriture;
    demarrage.hStdError = depuisErreurs.ecriture;
    PROCESS_INFORMATION processus{};
    // ligne.data() gives the writable buffer CreateProcessW requires, and TRUE lets the child
    // inherit the inheritable pipe ends.
    const BOOL lance = ::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, bloc.data(), nullptr,
                                        &demarrage, &processus);
    // The parent drops the child's ends right away; while it held them, the reading threads would
    // never see end of file.
    Fermer(versEntree.lecture);
    Fermer(depuisSortie.ecriture);
    Fermer(depuisErreurs.ecriture);

    Issue issue;
    // When the program cannot start, every remaining handle is closed and statut stays -1.
    if (!lance) {
        Fermer(versEntree.ecriture);
        Fermer(depuisSortie.lecture);
        Fermer(depuisErreurs.lecture);
        return issue;
    }
    // Input goes from its own thread, so a program that writes much before reading cannot stall
    // the exchange.
    std::thread ecrivain([&] {
        DWORD ecrits = 0;
        if (!entree.empty())
            ::WriteFile(versEntree.ecriture, entree.data(), static_cast<DWORD>(entree.size()), &ecrits, nullptr);
        Fermer(versEntree.ecriture);
    });
    std::thread sortie = Lire(depuisSortie.lecture, issue.sortie);
    std::thread erreurs = Lire(depuisErreurs.lecture, issue.erreurs);

    // On timeout the process is terminated and waited for, so its pipe ends close and the reading
    // threads finish.
    const DWORD millisecondes = static_cast<DWORD>(std::chrono::milliseconds(delai).count());
    if (::WaitForSingleObject(processus.hProcess, millisecondes) == WAIT_TIMEOUT) {
        issue.delaiDepasse = true;
        ::TerminateProcess(processus.hProcess, 1);
        ::WaitForSingleObject(processus.hProcess, INFINITE);
    }
    ecrivain.join();
    sortie.join();
    erreurs.join();
    Fermer(depuisSortie.lecture);
    Fermer(depuisErreurs.lecture);
    DWORD code = 0;
    ::GetExitCodeProcess(processus.hProcess, &code);
    // A program stopped by the deadline reports -1, as on POSIX.
    issue.statut = issue.delaiDepasse ? -1 : static_cast<int>(code);
    ::CloseHandle(processus.hThread);
    ::CloseHandle(processus.hProcess);
    return issue;
}

std::vector<std::string> EnvironnementSans(const std::vector<std::string>& noms) {
    std::vector<std::string> variables;
    wchar_t* bloc = ::GetEnvironmentStringsW();
    // The block is a run of null-terminated strings ended by an empty one, where the loop stops.
    for (const wchar_t* v = bloc; v && *v; v += std::wcslen(v) + 1) {
        const std::string variable = Etroit(v);
        bool exclue = false;
        for (const auto& nom : noms)
            if (variable.compare(0, nom.size() + 1, nom + "=") == 0) exclue = true;
        if (!exclue) variables.push_back(variable);
    }
    if (bloc) ::FreeEnvironmentStringsW(bloc);
    return variables;
}

}  // namespace maj::test
