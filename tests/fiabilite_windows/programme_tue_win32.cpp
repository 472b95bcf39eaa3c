// The kill loop's program under Wine: started in a job object of its own, so
// that whatever it started and left running after its kill is seen, counted
// and ended with the job.

#include <windows.h>

#include "composant_dba/magasin.h"
#include "e2e_windows/lancement.h"
#include "fiabilite/programme_tue.h"
#include "platform/win32/systeme_win32.h"
#include "platform/win32/texte_large.h"
#include "run/constantes.h"

namespace maj::test {

// Owns the job and the process handles; destroying it closes them, in the order shown.
struct ProgrammeTuable::Etat {
    HANDLE travail = nullptr;  // the job
    PROCESS_INFORMATION processus{};
    bool fini = false;

    ~Etat() {
        if (processus.hThread) ::CloseHandle(processus.hThread);
        if (processus.hProcess) ::CloseHandle(processus.hProcess);
        if (travail) ::CloseHandle(travail);  // ends what is left in it
    }
};

// On any failure below, `processus` is left zeroed, so Demarre reports false and nothing else
// touches the process.
ProgrammeTuable::ProgrammeTuable(const Terrain& terrain) : etat_(std::make_unique<Etat>()) {
    etat_->travail = ::CreateJobObjectW(nullptr, nullptr);
    if (etat_->travail == nullptr) return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    // With this limit, closing the job's last handle ends every process still in it, so leftovers
    // die with Etat even if Tuer never ran.
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(etat_->travail, JobObjectExtendedLimitInformation, &limites, sizeof limites);

    SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Inheritable, and passed with handle inheritance on, so the child's three standard streams
    // all go to NUL; the parent closes its copy right after the start.
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &heritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.dwFlags = STARTF_USESTDHANDLES;
    demarrage.hStdInput = demarrage.hStdOutput = demarrage.hStdError = nul;
    // Quoted so that a program path with spaces stays one argument.
    std::wstring ligne = L"\"" + win32::Large(terrain.Programme()) + L"\"";
    // Wide characters, hence CREATE_UNICODE_ENVIRONMENT in the flags below.
    std::wstring environnement = EnvironnementWindows(terrain.VariablesSansOperateur());
    // Suspended until it is in the job, so that nothing it starts escapes it.
    const bool cree = ::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE,
                                       CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environnement.data(), nullptr,
                                       &demarrage, &etat_->processus);
    if (nul != INVALID_HANDLE_VALUE) ::CloseHandle(nul);
    if (!cree) {
        etat_->processus = {};
        return;
    }
    // A process that cannot join the job is ended while still suspended and waited for, so nothing
    // it could start runs outside the job.
    if (!::AssignProcessToJobObject(etat_->travail, etat_->processus.hProcess)) {
        ::TerminateProcess(etat_->processus.hProcess, 1);
        ::WaitForSingleObject(etat_->processus.hProcess, INFINITE);
        ::CloseHandle(etat_->processus.hThread);
        ::CloseHandle(etat_->processus.hProcess);
        etat_->processus = {};
        return;
    }
    ::ResumeThread(etat_->processus.hThread);
}

// Only a started program that was neither waited for nor killed gets killed here.
ProgrammeTuable::~ProgrammeTuable() {
    if (Demarre() && !etat_->fini) (void)Tuer();
}

bool ProgrammeTuable::Demarre() const { return etat_->processus.hProcess != nullptr; }

// Gives -1 when nothing started or the exit code cannot be read.
long ProgrammeTuable::Attendre() {
    if (!Demarre()) return -1;
    ::WaitForSingleObject(etat_->processus.hProcess, INFINITE);
    etat_->fini = true;
    DWORD code = 0;
    return ::GetExitCodeProcess(etat_->processus.hProcess, &code) ? static_cast<long>(code) : -1;
}

// Ends the main process and waits for it, then reads how many processes the job still counts as
// active before ending them all; gives 0 when nothing started.
int ProgrammeTuable::Tuer() {
    if (!Demarre()) return 0;
    ::TerminateProcess(etat_->processus.hProcess, 1);
    ::WaitForSingleObject(etat_->processus.hProcess, INFINITE);
    etat_->fini = true;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION compte{};
    int restants = 0;
    if (::QueryInformationJobObject(etat_->travail, JobObjectBasicAccountingInformation, &compte, sizeof compte,
                                    nullptr))
        restants = static_cast<int>(compte.ActiveProcesses);
    else
        ADD_FAILURE() << "the job cannot tell what is left running in it: " << ::GetLastError();
    ::TerminateJobObject(etat_->travail, 1);
    // Stays 0 when the job cannot be queried, after the test has been marked failed.
    return restants;
}

// True when the store at the terrain's path reads without error.
bool MagasinLisible(const Terrain& terrain) { return composant_dba::Magasin(terrain.magasin_).Lire().ok(); }

bool PartageLibre(const Terrain&) {
    // Reservations made here go when this object does.
    win32::SystemeWin32 systeme("");
    // The folder is tried only if the share was reserved, by the short-circuit of &&.
    return !systeme.Reserver(std::string(constantes::PARTAGE)).echec() &&
           !systeme.Reserver(std::string(constantes::DOSSIER_VERSION)).echec();
}

}  // namespace maj::test
