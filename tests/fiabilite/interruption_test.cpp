// Crash safety, on both systems: the real program killed (SIGKILL on Linux,
// TerminateProcess on Windows) at many points of its run, a large version
// file making many of those points fall inside its rewrite. After every kill
// the version file holds its old or its new text, the stand-in's store reads
// whole, and the share is free for the next run; the run that follows the
// last kill ends normally and leaves nothing behind on the share or in the
// bases.

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "e2e/terrain.h"
#include "fiabilite/programme_tue.h"

namespace maj::test {
namespace {

using Horloge = std::chrono::steady_clock;

constexpr int Points = 60;
constexpr std::size_t TailleVersion = 16u * 1024 * 1024;

class Interruptions : public Terrain {
protected:
    std::string FichierVersion() const { return Sous(Sous(partage_, "TARMELDON"), "VERSION.txt"); }

    static std::vector<std::string> Restes(const std::string& dossier, const std::set<std::string>& attendus) {
        std::vector<std::string> restes;
        for (const std::string& nom : Contenu(dossier))
            if (!attendus.count(nom)) restes.push_back(nom);
        return restes;
    }

    struct Bilan {
        int points = 0;
        int anciens = 0, nouveaux = 0, pendantLaReecriture = 0, orphelins = 0;
    };

    // Kills `points` runs after delays spread over the length of a whole run
    // and a quarter beyond, since one run may take longer than another.
    Bilan Interrompre(int points) {
        std::string grand;
        for (int k = 0; grand.size() < TailleVersion; ++k)
            grand += "ligne " + std::to_string(k) + " de l'historique des versions\r\n";
        Ecrire(FichierVersion(), grand);

        // A whole run measured after a first one, which also warms the
        // caches the runs that follow find warm.
        auto duree = Horloge::duration::zero();
        for (int essai = 0; essai < 2; ++essai) {
            const auto debut = Horloge::now();
            ProgrammeTuable mesure(*this);
            EXPECT_TRUE(mesure.Demarre());
            EXPECT_EQ(mesure.Attendre(), 0);
            duree = Horloge::now() - debut;
        }

        Bilan bilan;
        auto avant = Lire(FichierVersion());
        for (int k = 0; k < points; ++k) {
            const auto delai = duree * 5 * k / (4 * points);
            {
                ProgrammeTuable programme(*this);
                EXPECT_TRUE(programme.Demarre());
                std::this_thread::sleep_for(delai);
                bilan.orphelins += programme.Tuer();
            }
            ++bilan.points;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(delai).count();

            for (const std::string& nom : Contenu(Sous(partage_, "TARMELDON")))
                if (nom != "VERSION.txt") ++bilan.pendantLaReecriture;
            const auto apres = Lire(FichierVersion());
            if (apres == avant) {
                ++bilan.anciens;
            } else if (apres == "\r\n" + avant.value_or("")) {
                ++bilan.nouveaux;
            } else {
                ADD_FAILURE() << "killed after " << ms << " ms, VERSION.txt is neither old nor new ("
                              << (apres ? apres->size() : 0) << " bytes)";
            }
            EXPECT_TRUE(MagasinLisible(*this)) << "killed after " << ms << " ms";
            EXPECT_TRUE(PartageLibre(*this)) << "killed after " << ms << " ms, the share is still held";
            avant = apres;
        }
        // The run after the last kill ends normally.
        {
            ProgrammeTuable suivant(*this);
            EXPECT_EQ(suivant.Attendre(), 0);
        }
        EXPECT_EQ(Lire(FichierVersion()), "\r\n" + avant.value_or(""));
        std::printf("kill points: %d over a run of %lld ms (version old %d, new %d, killed inside the rewrite %d), "
                    "orphans %d\n",
                    bilan.points,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(duree).count()),
                    bilan.anciens, bilan.nouveaux, bilan.pendantLaReecriture, bilan.orphelins);
        return bilan;
    }
};

TEST_F(Interruptions, KilledAtManyPointsTheVersionFileIsOldOrNewAndTheNextRunLeavesNothingBehind) {
    const Bilan bilan = Interrompre(Points);
    EXPECT_EQ(bilan.points, Points);
    EXPECT_EQ(bilan.orphelins, 0);
    EXPECT_EQ(Restes(Sous(partage_, "TARMELDON"), {"VERSION.txt"}), std::vector<std::string>{});
    EXPECT_EQ(Restes(partage_, {"BASES.TXT", "TARMELDON"}), std::vector<std::string>{});
    const auto fichiers = Contenu(paquet_);
    const std::set<std::string> paquet(fichiers.begin(), fichiers.end());
    for (const auto& base : NomsBases()) {
        EXPECT_EQ(Restes(Sous(DossierBase(base), "INSTALLMAJ"), paquet), std::vector<std::string>{}) << base;
        EXPECT_TRUE(PaquetCopie(base)) << base;
    }
}

}  // namespace
}  // namespace maj::test
