// The system log sink, on a log socket of the test's own: each event a
// datagram in the form syslog(3) sends, and a log that does not read, or is
// not there, never holding the run.

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include <gtest/gtest.h>

#include "platform/posix/journal_syslog.h"

namespace maj::test {
namespace {

// The log socket lies in a short folder of its own under /tmp: a socket's
// path must fit its address, and a long TMPDIR would make it too long.
class JournalSysteme : public ::testing::Test {
protected:
    JournalSysteme() {
        char modele[] = "/tmp/majserveur-log-XXXXXX";
        if (::mkdtemp(modele) != nullptr) dossier = modele;
        chemin = dossier + "/log";
    }
    void SetUp() override {
        ASSERT_FALSE(dossier.empty()) << "no folder under /tmp: " << std::strerror(errno);
        Ouvrir();
    }
    ~JournalSysteme() override {
        Fermer();
        if (!dossier.empty()) ::rmdir(dossier.c_str());
    }

    void Ouvrir() {
        sockaddr_un adresse{};
        ASSERT_LT(chemin.size(), sizeof adresse.sun_path) << chemin;
        prise = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        adresse.sun_family = AF_UNIX;
        chemin.copy(adresse.sun_path, chemin.size());
        ASSERT_EQ(::bind(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0) << std::strerror(errno);
    }
    void Fermer() {
        if (prise >= 0) ::close(prise);
        prise = -1;
        ::unlink(chemin.c_str());
    }
    std::vector<std::string> Recus() {
        std::vector<std::string> recus;
        char tampon[65536];
        for (ssize_t n; (n = ::recv(prise, tampon, sizeof tampon, 0)) > 0;)
            recus.emplace_back(tampon, static_cast<std::size_t>(n));
        return recus;
    }

    std::string dossier;
    std::string chemin;
    int prise = -1;
};

TEST_F(JournalSysteme, EachEventIsOneDatagramWithItsPriorityTimeAndIdentity) {
    posix::JournalSyslog journal(chemin);
    journal.Noter(Gravite::Information, "Début");
    journal.Noter(Gravite::Avertissement, "Base 1 « A » : non mise à jour");
    journal.Noter(Gravite::Echec, "Fin anticipée");

    const auto recus = Recus();
    ASSERT_EQ(recus.size(), 3u);
    const std::string pid = std::to_string(::getpid());
    const std::regex forme(R"(<(\d+)>(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ \d]\d \d\d:\d\d:\d\d majserveur\[)" +
                           pid + R"(\]: (.*))");
    const std::vector<std::pair<std::string, std::string>> attendus{
        {"14", "Début"}, {"12", "Base 1 « A » : non mise à jour"}, {"11", "Fin anticipée"}};
    for (std::size_t k = 0; k < recus.size(); ++k) {
        std::smatch morceaux;
        ASSERT_TRUE(std::regex_match(recus[k], morceaux, forme)) << recus[k];
        EXPECT_EQ(morceaux[1], attendus[k].first);
        EXPECT_EQ(morceaux[3], attendus[k].second);
    }
    EXPECT_EQ(journal.LignesPerdues(), 0);
}

// The queue of a log that does not read fills: the lines beyond it are lost,
// and only the first loss waits, a moment. However deep the system makes the
// queue, lines are written until one is lost.
TEST_F(JournalSysteme, ALogThatDoesNotReadLosesLinesWithoutHoldingTheRun) {
    posix::JournalSyslog journal(chemin, std::chrono::milliseconds(10));
    constexpr int Borne = 1'000'000;
    int envoyees = 0;
    while (journal.LignesPerdues() == 0 && envoyees < Borne)
        journal.Noter(Gravite::Information, "ligne " + std::to_string(envoyees++));
    ASSERT_GT(journal.LignesPerdues(), 0) << envoyees << " lines taken by a log that does not read";
    // Lost from the first loss on, without waiting.
    for (int k = 0; k < 100; ++k) journal.Noter(Gravite::Information, "ligne " + std::to_string(envoyees++));
    const auto recus = Recus();
    EXPECT_EQ(static_cast<int>(recus.size()) + journal.LignesPerdues(), envoyees);
    EXPECT_EQ(journal.LignesPerdues(), 101);
    // What the log took is the beginning, in order.
    for (std::size_t k = 0; k < recus.size(); ++k) EXPECT_TRUE(recus[k].ends_with(": ligne " + std::to_string(k)));
}

TEST_F(JournalSysteme, NoLogLosesTheJournalAndALogStartedAgainGetsTheNextLines) {
    Fermer();
    posix::JournalSyslog journal(chemin);
    journal.Noter(Gravite::Information, "sans journal");
    EXPECT_EQ(journal.LignesPerdues(), 1);

    Ouvrir();
    journal.Noter(Gravite::Information, "journal revenu");
    const auto recus = Recus();
    ASSERT_EQ(recus.size(), 1u);
    EXPECT_TRUE(recus[0].ends_with(": journal revenu"));
}

}  // namespace
}  // namespace maj::test
