/*
 * Starts the program on the tests' desktop, with its input and output on NUL and its error stream
 * on a pipe that a reader thread drains into erreurs_. The destructor stops a child that is still
 * running, then joins that thread. Erreurs joins it once the child has ended, so the returned
 * string is complete.
 */
#include "frontends_win32/programme_lance.h"

#include "frontends_win32/ecran.h"
#include "platform/win32/texte_large.h"

namespace maj::test {

ProgrammeLance::ProgrammeLance(const std::string& programme, const std::vector<std::string>& variables) {
    SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE ecriture = nullptr;
    if (!::CreatePipe(&lecture_, &ecriture, &heritable, 0)) return;
    ::SetHandleInformation(lecture_, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &heritable, OPEN_EXISTING, 0, nullptr);

    // The child takes this process's environment with the additions.
    for (const std::string& variable : variables) {
        // These are set on this test process itself, so they also stay in place for every later
        // launch.
        const auto egal = variable.find('=');
        ::SetEnvironmentVariableW(win32::Large(variable.substr(0, egal)).c_str(),
                                  win32::Large(variable.substr(egal + 1)).c_str());
    }
    std::wstring bureau = ecran::EntrerBureau();
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.lpDesktop = bureau.data();
    demarrage.dwFlags = STARTF_USESTDHANDLES;
    demarrage.hStdInput = nul;
    demarrage.hStdOutput = nul;
    demarrage.hStdError = ecriture;
    std::wstring ligne = L"\"" + win32::Large(programme) + L"\"";
    PROCESS_INFORMATION processus{};
    if (::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &demarrage,
                         &processus)) {
        processus_ = processus.hProcess;
        identifiant_ = processus.dwProcessId;
        ::CloseHandle(processus.hThread);
    }
    ::CloseHandle(ecriture);
    if (nul != INVALID_HANDLE_VALUE) ::CloseHandle(nul);
    lecteur_ = std::thread([this] {
        char tampon[4096];
        DWORD lus = 0;
        while (::ReadFile(lecture_, tampon, sizeof tampon, &lus, nullptr) && lus > 0) erreurs_.append(tampon, lus);
    });
}

ProgrammeLance::~ProgrammeLance() {
    if (processus_ && !Termine()) {
        ::TerminateProcess(processus_, 1);
        ::WaitForSingleObject(processus_, INFINITE);
    }
    // The child has ended by now, so its pipe is closed and the join cannot block.
    if (lecteur_.joinable()) lecteur_.join();
    if (processus_) ::CloseHandle(processus_);
    if (lecture_) ::CloseHandle(lecture_);
}

bool ProgrammeLance::Termine() const { return !processus_ || ::WaitForSingleObject(processus_, 0) == WAIT_OBJECT_0; }

long ProgrammeLance::Attendre(DWORD secondes) {
    // For example, the default 120 waits up to 120000 ms; a timeout or a missing process gives -1.
    if (!processus_ || ::WaitForSingleObject(processus_, secondes * 1000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    return ::GetExitCodeProcess(processus_, &code) ? static_cast<long>(code) : -1;
}

const std::string& ProgrammeLance::Erreurs() {
    // The join is done first so that erreurs_ is not read while the thread still appends to it.
    if (Termine() && lecteur_.joinable()) lecteur_.join();
    return erreurs_;
}

}  // namespace maj::test
