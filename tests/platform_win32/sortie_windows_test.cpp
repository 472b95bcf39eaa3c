// The error stream's bounded writes on a real pipe: a reader that drains it,
// one that never does, one that left, and a line cut by its bound.

#include "platform/win32/sortie_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace maj::test {
namespace {

using namespace std::chrono_literals;
using win32::SortieWindows;

// Long enough for any write to a drained pipe: only a hang reaches it.
constexpr std::chrono::milliseconds SansLimite = 120s;

class Tube {
public:
    Tube() { EXPECT_TRUE(::CreatePipe(&lecture_, &ecriture_, nullptr, 0)); }
    ~Tube() {
        FermerEcriture();
        FermerLecture();
    }
    HANDLE Ecriture() const { return ecriture_; }
    // Once every stream writing to it is gone.
    void FermerEcriture() {
        if (ecriture_ != nullptr) ::CloseHandle(ecriture_);
        ecriture_ = nullptr;
    }

    void FermerLecture() {
        if (lecture_ != nullptr) ::CloseHandle(lecture_);
        lecture_ = nullptr;
    }

    // Fills the pipe with '#' until it takes no more, through a
    // non-blocking mode given back at once.
    void Remplir() {
        DWORD mode = PIPE_NOWAIT;
        ASSERT_TRUE(::SetNamedPipeHandleState(ecriture_, &mode, nullptr, nullptr));
        const std::string diese(1024, '#');
        for (DWORD taille : {1024u, 1u}) {
            DWORD ecrits = 0;
            while (::WriteFile(ecriture_, diese.data(), taille, &ecrits, nullptr) && ecrits > 0) remplissage_ += ecrits;
        }
        mode = PIPE_WAIT;
        ASSERT_TRUE(::SetNamedPipeHandleState(ecriture_, &mode, nullptr, nullptr));
        ASSERT_GT(remplissage_, 10u);
    }
    std::size_t Remplissage() const { return remplissage_; }

    std::string Lire(std::size_t taille) {
        std::string octets(taille, '\0');
        std::size_t lus = 0;
        while (lus < taille) {
            DWORD n = 0;
            if (!::ReadFile(lecture_, octets.data() + lus, static_cast<DWORD>(taille - lus), &n, nullptr) || n == 0)
                break;
            lus += n;
        }
        octets.resize(lus);
        return octets;
    }
    // Reads until the writing end is closed, on a thread of its own.
    std::thread Vider(std::string& lu) {
        return std::thread([this, &lu] {
            char tampon[4096];
            DWORD n = 0;
            while (::ReadFile(lecture_, tampon, sizeof tampon, &n, nullptr) && n > 0) lu.append(tampon, n);
        });
    }

private:
    HANDLE lecture_ = nullptr;
    HANDLE ecriture_ = nullptr;
    std::size_t remplissage_ = 0;
};

std::string Ligne(int i) { return "[journal] ligne " + std::to_string(i) + " : mise à jour déjà faite\n"; }

TEST(SortieBornee, AReaderThatDrainsGetsEveryLineTakenWholeAndInOrder) {
    Tube tube;
    std::string lu, attendu;
    std::thread lecteur = tube.Vider(lu);
    {
        SortieWindows sortie(tube.Ecriture());
        for (int i = 0; i < 400; ++i) {
            // A line that never waits may find the one before still going:
            // refused whole, it is not expected.
            const std::string ligne = Ligne(i);
            if (sortie.Ecrire(ligne, i % 10 == 0 ? SansLimite : 0ms)) attendu += ligne;
        }
        EXPECT_EQ(sortie.PerduesEnRoute(SansLimite), 0);
    }
    tube.FermerEcriture();
    lecteur.join();
    EXPECT_EQ(lu, attendu);
    EXPECT_EQ(lu.rfind(Ligne(0), 0), 0u);
}

TEST(SortieBornee, APipeNobodyDrainsNeverHoldsAWritePastItsBound) {
    Tube tube;
    tube.Remplir();
    std::string suite;
    std::thread lecteur;
    {
        SortieWindows sortie(tube.Ecriture());
        // The journal's copy never waits: the first line is taken and waits
        // in the carrier, the others are refused at once.
        EXPECT_TRUE(sortie.Ecrire(Ligne(1), 0ms));
        for (int i = 2; i < 200; ++i) EXPECT_FALSE(sortie.Ecrire(Ligne(i), 0ms)) << i;
        // A message waits its bound for the line still going, cancels it,
        // and is refused: the pipe is not being drained.
        EXPECT_FALSE(sortie.Ecrire("Message\n", 50ms));
        EXPECT_EQ(sortie.PerduesEnRoute(0ms), 1);
        // Nothing was forced into the pipe.
        EXPECT_EQ(tube.Lire(tube.Remplissage()), std::string(tube.Remplissage(), '#'));
        // Once drained, the stream takes lines again.
        lecteur = tube.Vider(suite);
        EXPECT_TRUE(sortie.Ecrire(Ligne(300), SansLimite));
        EXPECT_EQ(sortie.PerduesEnRoute(SansLimite), 1);
    }
    tube.FermerEcriture();
    lecteur.join();
    EXPECT_EQ(suite, Ligne(300));
}

TEST(SortieBornee, ALineCutByItsBoundIsEndedBeforeTheNextOne) {
    Tube tube;
    tube.Remplir();
    // Room for a few bytes only.
    ASSERT_EQ(tube.Lire(10), std::string(10, '#'));
    const std::string longue = "Une ligne bien plus longue que la place qui reste.\n";
    std::string lu;
    std::thread lecteur;
    {
        SortieWindows sortie(tube.Ecriture());
        EXPECT_FALSE(sortie.Ecrire(longue, 50ms));
        lecteur = tube.Vider(lu);
        EXPECT_TRUE(sortie.Ecrire("Suivante\n", SansLimite));
    }
    tube.FermerEcriture();
    lecteur.join();
    // The filling, then the start of the long line ended on its own if any
    // of it went, then the next line whole.
    const std::size_t diese = tube.Remplissage() - 10;
    ASSERT_GE(lu.size(), diese);
    EXPECT_EQ(lu.substr(0, diese), std::string(diese, '#'));
    const std::string apres = lu.substr(diese);
    const std::size_t fin = apres.find('\n');
    ASSERT_NE(fin, std::string::npos) << apres;
    const std::string debut = apres.substr(0, fin);
    if (debut != "Suivante") {
        EXPECT_EQ(longue.rfind(debut, 0), 0u) << apres;
        EXPECT_LT(debut.size(), longue.size() - 1) << apres;
        EXPECT_EQ(apres.substr(fin + 1), "Suivante\n");
    } else {
        EXPECT_EQ(apres, "Suivante\n");
    }
}

TEST(SortieBornee, AReaderThatLeftFailsEveryWriteAtOnce) {
    Tube tube;
    tube.FermerLecture();
    SortieWindows sortie(tube.Ecriture());
    EXPECT_FALSE(sortie.Ecrire("Message\n", SansLimite));
    // Taken without waiting, then lost behind the caller's back, and counted.
    EXPECT_TRUE(sortie.Ecrire(Ligne(1), 0ms));
    EXPECT_EQ(sortie.PerduesEnRoute(SansLimite), 1);
}

}  // namespace
}  // namespace maj::test
