// The standard streams a program was started without are opened on
// /dev/null before anything else, so that no file the program opens later
// (the system log's socket) takes their numbers.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/posix/flux_standard.h"

namespace maj::posix {
namespace {

std::string Cible(int fd) {
    char chemin[PATH_MAX] = {};
    const std::string lien = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(lien.c_str(), chemin, sizeof chemin - 1);
    return n > 0 ? std::string(chemin, static_cast<std::size_t>(n)) : "(closed)";
}

struct Cas {
    const char* nom;
    std::vector<int> fermes;
};

class FluxStandard : public ::testing::TestWithParam<Cas> {};

// In a child, whose descriptors the test may close: the exit status says
// what went wrong (0: nothing).
TEST_P(FluxStandard, ClosedOnesAreOpenedOnDevNullAndOpenOnesKept) {
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t fils = ::fork();
    ASSERT_GE(fils, 0);
    if (fils == 0) {
        // A stream left open is a pipe, whose identity must survive.
        ::dup2(tube[1], 1);
        ::close(tube[0]);
        ::close(tube[1]);
        const std::string avant = Cible(1);
        for (int fd : GetParam().fermes) ::close(fd);
        OuvrirFluxStandard();
        for (int fd = 0; fd <= 2; ++fd) {
            bool ferme = false;
            for (int f : GetParam().fermes) ferme = ferme || f == fd;
            if (ferme && Cible(fd) != "/dev/null") ::_exit(10 + fd);
            if (!ferme && fd == 1 && Cible(1) != avant) ::_exit(20);
        }
        if ((::fcntl(0, F_GETFL) & O_ACCMODE) == O_WRONLY) ::_exit(30);
        // What the program opens next takes a number above the streams.
        const int prise = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        ::_exit(prise > 2 ? 0 : 40);
    }
    ::close(tube[0]);
    ::close(tube[1]);
    int statut = 0;
    ASSERT_EQ(::waitpid(fils, &statut, 0), fils);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
}

INSTANTIATE_TEST_SUITE_P(Cas, FluxStandard,
                         ::testing::Values(Cas{"None", {}}, Cas{"ErrorStream", {2}}, Cas{"Input", {0}},
                                           Cas{"All", {0, 1, 2}}, Cas{"InputAndError", {0, 2}}),
                         [](const auto& c) { return std::string(c.param.nom); });

}  // namespace
}  // namespace maj::posix
