// The kill loop's program on Linux: a child of this process in a session of
// its own. Orphaned children of a killed program come back to this process
// (a child subreaper), so that none outlives the test unseen.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "fiabilite/programme_tue.h"

namespace maj::test {

namespace {

using namespace std::chrono_literals;

int AttendreProcessus(pid_t pid) {
    int etat = 0;
    while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    return etat;
}

// The name the system gives a process: its program's, cut at 15 bytes.
std::string NomProcessus(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string nom;
    std::getline(comm, nom);
    return nom;
}

// Reaps the orphans a killed program left; how many were processes it had
// started. A copy of the program itself that ends on its own (its probe of
// the display; under the sanitizers, the leak checker's task at the exit)
// started nothing and is no process left behind.
int RecolterOrphelins(const std::string& nomProgramme) {
    int orphelins = 0;
    const auto limite = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        siginfo_t fin{};
        const int r = ::waitid(P_ALL, 0, &fin, WEXITED | WNOHANG | WNOWAIT);
        if (r == 0 && fin.si_pid > 0) {
            const bool copie = NomProcessus(fin.si_pid) == nomProgramme;
            (void)AttendreProcessus(fin.si_pid);
            if (!copie) ++orphelins;
            continue;
        }
        if (r < 0 || std::chrono::steady_clock::now() > limite) break;  // no child left, or one that hangs
        std::this_thread::sleep_for(10ms);
    }
    return orphelins;
}

// Whether nobody holds the folder's lock, as the run takes it (flock).
bool Libre(const std::string& dossier) {
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // nothing there to hold
    int r;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    ::close(fd);
    return r == 0;
}

}  // namespace

struct ProgrammeTuable::Etat {
    pid_t pid = -1;
    bool fini = false;
};

ProgrammeTuable::ProgrammeTuable(const Terrain& terrain) : etat_(std::make_unique<Etat>()) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const auto environnement = Terrain::EnvironnementSansAffichage();
    const std::string chemin = terrain.Programme();
    etat_->pid = ::fork();
    if (etat_->pid == 0) {
        ::setsid();
        std::FILE* nul = std::fopen("/dev/null", "r+");
        if (nul != nullptr) {
            ::dup2(::fileno(nul), STDIN_FILENO);
            ::dup2(::fileno(nul), STDOUT_FILENO);
            ::dup2(::fileno(nul), STDERR_FILENO);
        }
        std::vector<char*> envp;
        for (const auto& e : environnement) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(chemin.c_str()), nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
}

ProgrammeTuable::~ProgrammeTuable() {
    if (Demarre() && !etat_->fini) (void)Tuer();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

bool ProgrammeTuable::Demarre() const { return etat_->pid > 0; }

long ProgrammeTuable::Attendre() {
    if (!Demarre()) return -1;
    const int etat = AttendreProcessus(etat_->pid);
    etat_->fini = true;
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

int ProgrammeTuable::Tuer() {
    if (!Demarre()) return 0;
    const std::string nom = NomProcessus(etat_->pid);
    ::kill(etat_->pid, SIGKILL);
    (void)AttendreProcessus(etat_->pid);
    etat_->fini = true;
    return RecolterOrphelins(nom);
}

bool MagasinLisible(const Terrain& terrain) {
    const std::string commande = std::string(DBA_ADMIN) + " --magasin '" + terrain.magasin_ + "' verifier >/dev/null 2>&1";
    return std::system(commande.c_str()) == 0;
}

bool PartageLibre(const Terrain& terrain) {
    return Libre(terrain.partage_) && Libre(Terrain::Sous(terrain.partage_, "TARMELDON"));
}

}  // namespace maj::test
