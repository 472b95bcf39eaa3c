// The real program where its surroundings work against it: an error stream
// nobody reads, another run on the same share, special files and links where
// it writes, a base list made to trick it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/terrain.h"

namespace maj::test {
namespace {

using ProgrammeAdverse = Terrain;

// Runs the program without a terminal, its error stream a pipe whose reader
// has already gone, with SIGPIPE at its default as a shell would leave it.
// The exit status, or -1 when a signal ended it.
int LancerSansLecteur(const std::string& programme, const std::vector<std::string>& environnement) {
    int tube[2];
    if (::pipe(tube) != 0) return -2;
    ::close(tube[0]);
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
        ::dup2(tube[1], STDERR_FILENO);
        char* argv[] = {const_cast<char*>(programme.c_str()), nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(tube[1]);
    int etat = 0;
    if (pid < 0 || ::waitpid(pid, &etat, 0) != pid) return -2;
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

TEST_F(ProgrammeAdverse, AnErrorStreamNobodyReadsDoesNotEndTheRunBeforeTheVersionFile) {
    EXPECT_EQ(LancerSansLecteur(programme_.string(), EnvironnementSansAffichage()), 0);
    for (const auto& base : NomsBases()) EXPECT_TRUE(AEnregistrement(base)) << base;
    EXPECT_EQ(Version(), std::string("\r\n") + VersionAvant);
}

}  // namespace
}  // namespace maj::test
