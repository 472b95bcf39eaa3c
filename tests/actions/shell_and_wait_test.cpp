// The runner's wait over started copies: how long it waits, what ends the
// wait, and what it serves while it waits. A copy that ends at a set time
// shows the passes; a real copy of a large file shows the wait on the
// platform's own copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "actions/espion_processus.h"
#include "support/faux_composant.h"
#include "support/operateur_scripte.h"
#include "support/partage_temporaire.h"
#include "support/systeme_du_test.h"
#include "ui/frm_maj.h"

namespace maj::test {
namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

// A copy that ends `duree` after it starts, with the outcome given.
class CopieMinutee : public CopieLancee {
public:
    explicit CopieMinutee(std::chrono::milliseconds duree, Erreur issue = Succes)
        : fin_(Horloge::now() + duree), issue_(issue) {}

    // Observations of the end, one per pass; the first `observationsEnEchec` fail.
    int observations = 0;
    int observationsEnEchec = 0;
    // Every wait fails, after waiting as asked.
    bool attentesEnEchec = false;

    Resultat<bool> EstTermine() override {
        ++observations;
        if (observations <= observationsEnEchec) return ERR_ES_PERIPHERIQUE;
        return Horloge::now() >= fin_;
    }
    Erreur Attendre(std::chrono::milliseconds delai) override {
        const auto reste = std::chrono::ceil<std::chrono::milliseconds>(fin_ - Horloge::now());
        std::this_thread::sleep_for(std::clamp(reste, 0ms, delai));
        return attentesEnEchec ? ERR_ES_PERIPHERIQUE : Succes;
    }
    std::optional<Erreur> Issue() const override {
        if (Horloge::now() < fin_) return std::nullopt;
        return issue_;
    }

private:
    Horloge::time_point fin_;
    Erreur issue_;
};

class Runner : public ::testing::Test {
protected:
    Runner() { operateur.noterEvenements = false; }

    // Awaits the copy and gives how long the runner took.
    std::chrono::duration<double> Chrono(CopieLancee& copie, Erreur& erreur) {
        const auto debut = Horloge::now();
        erreur = frm.ShellAndWait(copie);
        return Horloge::now() - debut;
    }

    DossierTemporaire dossier;
    SystemeDuTest systeme{dossier, dossier.Natif("programme")};
    Appels journal;
    FauxComposant composant{journal};
    OperateurScripte operateur{journal};
    Variable variable;
    Frm_MAJ frm{systeme, composant, operateur, variable};
};

TEST_F(Runner, ACopyOfOneSecondIsAwaitedThatLongServingEventsAtEveryPass) {
    CopieMinutee copie(1000ms);
    Erreur erreur;
    const auto duree = Chrono(copie, erreur);
    EXPECT_EQ(erreur, Succes);
    EXPECT_GE(duree, 0.95s);
    EXPECT_LT(duree, 3s);  // only a hang or a late wake-up goes past this
    // About ten passes of at most 100 ms: neither one long sleep nor a busy loop.
    EXPECT_GE(copie.observations, 5);
    EXPECT_LE(copie.observations, 40);
    EXPECT_EQ(operateur.evenementsTraites, copie.observations);
}

TEST_F(Runner, AQuickCopyReturnsAsSoonAsItEnds) {
    // Twenty copies that end at once: a fixed sleep of a pass after each end
    // would take two seconds.
    const auto debut = Horloge::now();
    for (int k = 0; k < 20; ++k) {
        CopieMinutee copie(0ms);
        ASSERT_EQ(frm.ShellAndWait(copie), Succes);
        EXPECT_EQ(copie.observations, 1);
    }
    EXPECT_LT(Horloge::now() - debut, 1s);
    EXPECT_EQ(operateur.evenementsTraites, 20);
}

// The copy's outcome is the copy's: a copy that failed ends the wait as any
// other, and its outcome is left for the caller to read.
TEST_F(Runner, AFailedCopyEndsTheWaitAndKeepsItsOutcome) {
    CopieMinutee copie(200ms, ERR_PERMISSION_REFUSEE);
    Erreur erreur;
    const auto duree = Chrono(copie, erreur);
    EXPECT_EQ(erreur, Succes);
    EXPECT_LT(duree, 3s);
    EXPECT_EQ(copie.Issue(), std::optional<Erreur>(ERR_PERMISSION_REFUSEE));
}

TEST_F(Runner, AFailedObservationIsTriedAgainNotTakenForAnEnd) {
    CopieMinutee copie(600ms);
    copie.observationsEnEchec = 3;
    Erreur erreur;
    const auto duree = Chrono(copie, erreur);
    EXPECT_EQ(erreur, Succes);
    EXPECT_GE(duree, 0.55s);
    EXPECT_GT(copie.observations, 3);
    EXPECT_EQ(operateur.evenementsTraites, copie.observations);
}

TEST_F(Runner, AFailedWaitOnlyEndsItsPass) {
    CopieMinutee copie(300ms);
    copie.attentesEnEchec = true;
    Erreur erreur;
    const auto duree = Chrono(copie, erreur);
    EXPECT_EQ(erreur, Succes);
    EXPECT_GE(duree, 0.25s);
    EXPECT_LT(duree, 3s);
}

// The platform's own copy of a large file: awaited until the file is there
// whole, the windows served between passes.
TEST_F(Runner, ARealCopyIsAwaitedUntilTheFileIsWhole) {
    const std::string contenu(16 * (1 << 20) + 7, 'c');
    dossier.Ecrire("programme/GROS.DAT", contenu);
    dossier.CreerDossier("base");
    SystemeEspion espion{systeme};
    auto copie = espion.DemarrerCopie(dossier.Natif("programme/GROS.DAT"), dossier.Natif("base"));
    ASSERT_TRUE(copie.ok());
    EXPECT_EQ(frm.ShellAndWait(**copie), Succes);
    EXPECT_EQ(espion.deroulement, (std::vector<std::string>{"demarre 1", "fin 1"}));
    EXPECT_EQ((*copie)->Issue(), std::optional<Erreur>(Succes));
    EXPECT_EQ(dossier.Lire("base/GROS.DAT"), contenu);
    EXPECT_EQ(operateur.evenementsTraites, espion.observations);
}

}  // namespace
}  // namespace maj::test
