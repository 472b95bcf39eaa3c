// A writer of the store killed in the middle of its write: the store stays
// whole, and what the killed write left is removed by the next writer.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "composant_dba/magasin.h"
#include "composant_dba/disposition.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace composant_dba;

std::vector<std::string> Restes(const DossierTemporaire& dossier) {
    std::vector<std::string> restes;
    for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin() / "magasin"))
        if (EstResteEcriture(entree.path().filename().string())) restes.push_back(entree.path().filename().string());
    return restes;
}

TEST(EcrivainTue, TheStoreStaysWholeAndTheNextWriterClearsWhatWasLeft) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"));
    Disposer(magasin, [](Contenu& c) {
        c.DefinirBase({"A", "/a"});
        for (int k = 0; k < 2000; ++k)
            c.enregistrements.push_back({"A", "INSTALLMAJ", std::to_string(k), "appliquée le 2026-01-01T00:00:00Z"});
    });
    const std::string avant = *dossier.Lire("magasin/MAGASIN.TXT");

    // The system kills each writer halfway through its file (SIGXFSZ), as a
    // kill at that moment would.
    for (int ecrivains = 0; ecrivains < 2; ++ecrivains) {
        const pid_t ecrivain = ::fork();
        ASSERT_GE(ecrivain, 0);
        if (ecrivain == 0) {
            const rlim_t moitie = avant.size() / 2;
            const rlimit limite{moitie, moitie};
            ::setrlimit(RLIMIT_FSIZE, &limite);
            absorbee(magasin.Modifier([](Contenu& c) {
                c.enregistrements.front().valeur = "jamais écrit";
                return Succes;
            }));
            ::_exit(0);
        }
        int etat = 0;
        ASSERT_EQ(::waitpid(ecrivain, &etat, 0), ecrivain);
        ASSERT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == SIGXFSZ) << etat;
        EXPECT_EQ(*dossier.Lire("magasin/MAGASIN.TXT"), avant);
    }
    // The second writer removed the first one's leftover before dying in turn.
    EXPECT_EQ(Restes(dossier).size(), 1u);

    EXPECT_FALSE(magasin.Modifier([](Contenu& c) {
                            c.enregistrements.front().valeur = "fin";
                            return Succes;
                        }).echec());
    EXPECT_TRUE(Restes(dossier).empty());
    EXPECT_EQ(magasin.Lire()->enregistrements.front().valeur, "fin");
}

}  // namespace
}  // namespace maj::test
