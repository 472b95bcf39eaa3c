// The real program where its surroundings work against it: an error stream
// nobody reads, another run on the same share, special files and links where
// it writes, a base list made to trick it.

#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/terrain.h"
#include "composant_dba/lancement.h"

namespace maj::test {
namespace {

namespace fs = std::filesystem;

using ProgrammeAdverse = Terrain;

// Starts the program without a terminal, in a session of its own, its error
// stream `erreur` and SIGPIPE at its default as a shell would leave it.
pid_t LancerAvecErreur(const std::string& programme, const std::vector<std::string>& environnement, int erreur) {
    std::vector<char*> envp;
    for (const auto& e : environnement) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::signal(SIGPIPE, SIG_DFL);
        const int nul = ::open("/dev/null", O_RDWR);
        ::dup2(nul, STDIN_FILENO);
        ::dup2(nul, STDOUT_FILENO);
        ::dup2(erreur, STDERR_FILENO);
        char* argv[] = {const_cast<char*>(programme.c_str()), nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    return pid;
}

// Runs the program, its error stream a pipe whose reader has already gone.
// The exit status, or -1 when a signal ended it.
int LancerSansLecteur(const std::string& programme, const std::vector<std::string>& environnement) {
    int tube[2];
    if (::pipe(tube) != 0) return -2;
    ::close(tube[0]);
    const pid_t pid = LancerAvecErreur(programme, environnement, tube[1]);
    ::close(tube[1]);
    int etat = 0;
    if (pid < 0 || ::waitpid(pid, &etat, 0) != pid) return -2;
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

// Runs the program, its error stream a pipe that is full from the start and
// that nobody drains until the program has ended, as a scheduler that reads
// its children's output only at their end. The exit status (-1 when a
// signal ended it, -3 when it did not end within the limit, which only a
// hang reaches) and what the pipe held.
std::pair<int, std::string> LancerSansVidange(const std::string& programme,
                                              const std::vector<std::string>& environnement) {
    int tube[2];
    if (::pipe(tube) != 0) return {-2, ""};
    // Filled to the brim through a non-blocking side, then blocking again
    // for the program, as a pipe is.
    ::fcntl(tube[1], F_SETFL, O_NONBLOCK);
    const std::string page(4096, '#');
    while (::write(tube[1], page.data(), page.size()) > 0) {
    }
    ::fcntl(tube[1], F_SETFL, 0);
    const pid_t pid = LancerAvecErreur(programme, environnement, tube[1]);
    ::close(tube[1]);
    int etat = 0;
    int statut = -3;
    for (int dixiemes = 0; pid > 0 && dixiemes < 1200; ++dixiemes) {
        if (::waitpid(pid, &etat, WNOHANG) == pid) {
            statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
            break;
        }
        ::usleep(100000);
    }
    if (statut == -3 && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &etat, 0);
    }
    std::string contenu;
    char tampon[65536];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;) contenu.append(tampon, static_cast<std::size_t>(n));
    ::close(tube[0]);
    return {statut, contenu};
}

// A full error stream nobody drains never holds the run, nor the share: the
// journal's copy is dropped at once, the summary after a few seconds, and
// the run ends as it would have, the version file refreshed.
TEST_F(ProgrammeAdverse, AFullErrorStreamNobodyDrainsNeverHoldsTheRun) {
    const auto [statut, contenu] = LancerSansVidange(Programme(), EnvironnementSansAffichage());
    EXPECT_EQ(statut, 0);
    for (const auto& base : NomsBases()) EXPECT_TRUE(AEnregistrement(base)) << base;
    EXPECT_EQ(Version(), std::string("\r\n") + VersionAvant);
    // Nothing but the filling: no line was forced into a full pipe.
    EXPECT_EQ(contenu.find_first_not_of('#'), std::string::npos);
    // The share is free for the next run.
    EXPECT_EQ(LancerSansOperateur().statut, 0);
}

TEST_F(ProgrammeAdverse, AnErrorStreamNobodyReadsDoesNotEndTheRunBeforeTheVersionFile) {
    EXPECT_EQ(LancerSansLecteur(Programme(), EnvironnementSansAffichage()), 0);
    for (const auto& base : NomsBases()) EXPECT_TRUE(AEnregistrement(base)) << base;
    EXPECT_EQ(Version(), std::string("\r\n") + VersionAvant);
}

// While another run holds the share, the program ends at once with its own
// message and status: no base copied, the store and the version file as
// they were.
TEST_F(ProgrammeAdverse, ASecondRunOnTheShareEndsBeforeTouchingAnything) {
    const auto magasinAvant = Lire(Sous(magasin_, "MAGASIN.TXT"));
    const int racine = ::open(partage_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(racine, 0);
    ASSERT_EQ(::flock(racine, LOCK_EX | LOCK_NB), 0);
    const IssueProgramme issue = LancerSansOperateur();
    ::close(racine);

    EXPECT_EQ(issue.erreurs,
              "Message TARMELDON [erreur]\n"
              "Une mise à jour du serveur est déjà en cours sur ce partage.\n"
              "Aucune base n'a été modifiée par ce lancement. Attendez la fin de la mise à jour en cours.\n");
    EXPECT_EQ(issue.statut, 3);
    for (const auto& base : NomsBases()) EXPECT_TRUE(RienCopie(base)) << base;
    EXPECT_EQ(Lire(Sous(magasin_, "MAGASIN.TXT")), magasinAvant);
    EXPECT_EQ(Version(), VersionAvant);

    // Once the other run has ended, the share is free again.
    EXPECT_EQ(LancerSansOperateur().statut, 0);
}

// A pipe and a link named like files of the package in a base's folder: the
// copy replaces them, the base is updated, and nothing outside it is written.
TEST_F(ProgrammeAdverse, APipeAndALinkInABaseFolderAreReplacedByTheCopy) {
    const fs::path installation = fs::path(DossierBase("BASE2")) / "INSTALLMAJ";
    ASSERT_EQ(::mkfifo((installation / "MAJ733.SQL").c_str(), 0644), 0);
    const fs::path dehors = fs::path(MAJ_E2E_TERRAIN) / "dehors.dat";
    Ecrire(dehors.string(), "hors de la base");
    fs::create_symlink(dehors, installation / "TARIFS.DAT");

    const Issue issue = Lancer({Programme()}, "", EnvironnementSansAffichage(), std::chrono::seconds(60));

    EXPECT_FALSE(issue.delaiDepasse);
    EXPECT_EQ(issue.statut, 0) << issue.erreurs;
    EXPECT_TRUE(PaquetCopie("BASE2"));
    EXPECT_TRUE(AEnregistrement("BASE2"));
    EXPECT_FALSE(fs::is_symlink(installation / "TARIFS.DAT"));
    EXPECT_EQ(Lire(dehors.string()), "hors de la base");
}

}  // namespace
}  // namespace maj::test
