/*
 * Starts a Windows program with its input on NUL and its output and error streams on pipes, waits
 * for it up to a limit, and collects what it wrote. LancerWindows builds the environment block
 * with EnvironnementWindows, creates two pipes and, in the PleinLuALaFin case, fills the error
 * pipe through Remplir before the child gets it. It then closes its own copies of the child's ends
 * so each read stops at end of file, reads the output on a thread, and reads the error stream
 * either alongside or only once the child has ended. Poignee closes each handle when its holder
 * goes.
 */
#include "e2e_windows/lancement.h"

#include <windows.h>

#include <map>
#include <thread>

#include "platform/win32/texte_large.h"

namespace maj::test {

namespace {

using win32::Large;

// A handle closed with its holder.
class Poignee {
public:
    Poignee() = default;
    explicit Poignee(HANDLE h) : h_(h) {}
    Poignee(const Poignee&) = delete;
    Poignee& operator=(const Poignee&) = delete;
    ~Poignee() { Fermer(); }
    // Both the null and the INVALID_HANDLE_VALUE cases are skipped, and the handle is reset, so a
    // Fermer followed by the destructor closes once.
    void Fermer() {
        if (h_ && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
        h_ = nullptr;
    }
    HANDLE get() const { return h_; }
    HANDLE* Adresse() { return &h_; }

private:
    HANDLE h_ = nullptr;
};

std::string ToutLire(HANDLE lecture) {
    std::string octets;
    char tampon[4096];
    DWORD lus = 0;
    while (::ReadFile(lecture, tampon, sizeof tampon, &lus, nullptr) && lus > 0) octets.append(tampon, lus);
    return octets;
}

}  // namespace

// "NOM=valeur" texts each ended by a NUL, the block by one more. Names ignore
// case on Windows.
std::wstring EnvironnementWindows(const std::vector<std::string>& variables) {
    struct SansCasse {
        // Names ordered without case make "Path" and "PATH" one key, so a change replaces the
        // inherited entry whatever its case.
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, std::wstring, SansCasse> table;
    if (wchar_t* bloc = ::GetEnvironmentStringsW()) {
        for (const wchar_t* v = bloc; *v; v += wcslen(v) + 1) {
            const std::wstring entree = v;
            // The search starts at 1 so an entry such as "=C:=C:\..." keeps its leading '=' in its
            // name, "=C:".
            const auto egal = entree.find(L'=', 1);  // "=C:=C:\..." entries begin with '='
            if (egal != std::wstring::npos) table[entree.substr(0, egal)] = entree.substr(egal + 1);
        }
        ::FreeEnvironmentStringsW(bloc);
    }
    for (const std::string& variable : variables) {
        const std::wstring entree = Large(variable);
        const auto egal = entree.find(L'=');
        const std::wstring nom = entree.substr(0, egal), valeur = entree.substr(egal + 1);
        // An empty value removes the variable: "DISPLAY=" gives name "DISPLAY", value "", and
        // erases it.
        if (valeur.empty()) table.erase(nom);
        else table[nom] = valeur;
    }
    std::wstring bloc;
    // Each entry ends with a NUL, and the extra NUL after the loop ends the block; the map's order
    // sorts the names without case.
    for (const auto& [nom, valeur] : table) bloc += nom + L"=" + valeur + L'\0';
    bloc += L'\0';
    return bloc;
}

namespace {

// Fills the pipe with '#' until it takes no more, through a non-blocking
// mode given back before the program gets the pipe.
bool Remplir(HANDLE ecriture) {
    DWORD mode = PIPE_NOWAIT;
    // In the non-blocking mode a write to a full pipe succeeds with zero bytes written instead of
    // waiting, which ends each loop below.
    if (!::SetNamedPipeHandleState(ecriture, &mode, nullptr, nullptr)) return false;
    const std::string diese(1024, '#');
    // Writes of 1024 bytes first, then single bytes for a remainder smaller than that: with 700
    // bytes left, one 1024-byte write takes nothing and 700 one-byte writes fill the pipe.
    for (DWORD taille : {1024u, 1u}) {
        DWORD ecrits = 0;
        while (::WriteFile(ecriture, diese.data(), taille, &ecrits, nullptr) && ecrits > 0) {
        }
    }
    // The waiting mode is given back, so the child's writes to the full pipe would wait as they
    // would on an undrained pipe.
    mode = PIPE_WAIT;
    return ::SetNamedPipeHandleState(ecriture, &mode, nullptr, nullptr);
}

}  // namespace

IssueWindows LancerWindows(const std::string& programme, const std::vector<std::string>& variables,
                           std::chrono::seconds delai, FluxErreurs erreurs) {
    IssueWindows issue;
    SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Poignee sortieLecture, sortieEcriture, erreursLecture, erreursEcriture;
    if (!::CreatePipe(sortieLecture.Adresse(), sortieEcriture.Adresse(), &heritable, 0) ||
        !::CreatePipe(erreursLecture.Adresse(), erreursEcriture.Adresse(), &heritable, 0))
        return issue;
    // Only the child's ends are inherited.
    ::SetHandleInformation(sortieLecture.get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(erreursLecture.get(), HANDLE_FLAG_INHERIT, 0);
    // A pipe that cannot be filled ends the run before starting the program, statut still -1.
    if (erreurs == FluxErreurs::PleinLuALaFin && !Remplir(erreursEcriture.get())) return issue;
    // The NUL device as input gives the child end of file on any read, and it is inheritable
    // through the same attributes.
    Poignee entree(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &heritable,
                                 OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.dwFlags = STARTF_USESTDHANDLES;
    demarrage.hStdInput = entree.get();
    demarrage.hStdOutput = sortieEcriture.get();
    demarrage.hStdError = erreursEcriture.get();
    // The path is quoted so a folder name with spaces stays one argument.
    std::wstring ligne = L"\"" + Large(programme) + L"\"";
    std::wstring environnement = EnvironnementWindows(variables);
    PROCESS_INFORMATION processus{};
    // Handle inheritance is on so the child gets the three standard handles; the flag is needed
    // because the block is wide characters.
    if (!::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                          environnement.data(), nullptr, &demarrage, &processus))
        return issue;
    Poignee enfant(processus.hProcess), filEnfant(processus.hThread);
    // Ours closed, the pipes end when the child (and whatever it started) is done.
    sortieEcriture.Fermer();
    // With our write ends closed, the only writers left are the child and what it started, so
    // ToutLire ends once they are gone.
    erreursEcriture.Fermer();
    entree.Fermer();

    // Read as they come, so that a full pipe never holds the child, unless
    // the error stream is to be read at the end.
    std::thread lecteurSortie([&] { issue.sortie = ToutLire(sortieLecture.get()); });
    std::thread lecteurErreurs;
    // The thread captures issue and the handles by reference; both threads are joined before
    // return, while these still live.
    auto lireErreurs = [&] { lecteurErreurs = std::thread([&] { issue.erreurs = ToutLire(erreursLecture.get()); }); };
    if (erreurs == FluxErreurs::LuAuFil) lireErreurs();
    const auto millisecondes = std::chrono::duration_cast<std::chrono::milliseconds>(delai).count();
    // On timeout or a failed wait the child is stopped with code 1 and waited for, so its pipes
    // are closed before the reads are joined.
    if (::WaitForSingleObject(enfant.get(), static_cast<DWORD>(millisecondes)) != WAIT_OBJECT_0) {
        issue.delaiDepasse = true;
        ::TerminateProcess(enfant.get(), 1);
        ::WaitForSingleObject(enfant.get(), INFINITE);
    }
    // In this mode the reading begins only after the child has ended.
    if (erreurs == FluxErreurs::PleinLuALaFin) lireErreurs();
    lecteurSortie.join();
    lecteurErreurs.join();
    DWORD code = 0;
    // After a timeout statut stays -1 rather than the code 1 given by TerminateProcess.
    if (!issue.delaiDepasse && ::GetExitCodeProcess(enfant.get(), &code)) issue.statut = static_cast<long>(code);
    return issue;
}

}  // namespace maj::test
