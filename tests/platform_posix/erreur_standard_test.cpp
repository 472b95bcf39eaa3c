// The unattended run's error stream never holds it for good: a write waits
// at most its bound, a full pipe or a gone reader fails it, and a line cut
// by the bound is ended before the next one.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "platform/posix/erreur_standard.h"

namespace maj::posix {
namespace {

using namespace std::chrono_literals;

class Tube : public ::testing::Test {
protected:
    Tube() {
        ::signal(SIGPIPE, SIG_IGN);
        EXPECT_EQ(::pipe(tube_), 0);
    }
    ~Tube() override {
        if (tube_[0] >= 0) ::close(tube_[0]);
        ::close(tube_[1]);
    }
    // Fills the pipe to the brim, in whole pages.
    void Remplir() {
        ::fcntl(tube_[1], F_SETFL, O_NONBLOCK);
        const std::string page(4096, '#');
        while (::write(tube_[1], page.data(), page.size()) > 0) {
        }
        ::fcntl(tube_[1], F_SETFL, 0);
    }
    std::string Lire(std::size_t n) {
        std::string lu(n, '\0');
        std::size_t fait = 0;
        while (fait < n) {
            const ssize_t k = ::read(tube_[0], lu.data() + fait, n - fait);
            if (k <= 0) break;
            fait += static_cast<std::size_t>(k);
        }
        lu.resize(fait);
        return lu;
    }
    std::string LireCeQuiReste() {
        ::fcntl(tube_[0], F_SETFL, O_NONBLOCK);
        std::string lu;
        char tampon[65536];
        for (ssize_t k; (k = ::read(tube_[0], tampon, sizeof tampon)) > 0;) lu.append(tampon, static_cast<std::size_t>(k));
        return lu;
    }
    int tube_[2] = {-1, -1};
};

TEST_F(Tube, APipeWithRoomTakesTheBytesAsWritten) {
    ErreurStandard flux(tube_[1]);
    EXPECT_TRUE(flux.Ecrire("Message TARMELDON\nligne\n", 0ms));
    EXPECT_EQ(LireCeQuiReste(), "Message TARMELDON\nligne\n");
}

TEST_F(Tube, AFullPipeFailsTheWriteOnceItsBoundHasPassed) {
    Remplir();
    ErreurStandard flux(tube_[1]);
    EXPECT_FALSE(flux.Ecrire("journal\n", 0ms));
    EXPECT_FALSE(flux.Ecrire("message\n", 50ms));
    EXPECT_EQ(LireCeQuiReste().find_first_not_of('#'), std::string::npos);
}

TEST_F(Tube, AReaderThatHasGoneFailsTheWrite) {
    ::close(tube_[0]);
    tube_[0] = -1;
    ErreurStandard flux(tube_[1]);
    EXPECT_FALSE(flux.Ecrire("message\n", 50ms));
}

// One page is freed: the long line takes it and is cut there; once the
// reader drains, the next line starts on a line of its own.
TEST_F(Tube, ALineCutByTheBoundIsEndedBeforeTheNextOne) {
    Remplir();
    const std::size_t plein = LireCeQuiReste().size();
    ASSERT_GT(plein, 4096u);
    Remplir();
    ASSERT_EQ(Lire(4096).size(), 4096u);
    ErreurStandard flux(tube_[1]);
    EXPECT_FALSE(flux.Ecrire(std::string(10000, 'L') + "\n", 0ms));
    const std::string avant = LireCeQuiReste();
    EXPECT_EQ(avant.substr(avant.size() - 4096), std::string(4096, 'L'));
    EXPECT_TRUE(flux.Ecrire("suite\n", 0ms));
    EXPECT_EQ(LireCeQuiReste(), "\nsuite\n");
}

TEST_F(Tube, ThroughAStreamAFailedWriteIsSeenAndTheNextOneTried) {
    Remplir();
    ErreurStandard flux(tube_[1]);
    ErreurStandard::Tampon tampon(flux, 0ms);
    std::ostream sortie(&tampon);
    EXPECT_FALSE(sortie << "perdue\n" << std::flush);
    sortie.clear();
    LireCeQuiReste();
    EXPECT_TRUE(sortie << "gardée\n" << std::flush);
    EXPECT_EQ(LireCeQuiReste(), "gardée\n");
}

}  // namespace
}  // namespace maj::posix
