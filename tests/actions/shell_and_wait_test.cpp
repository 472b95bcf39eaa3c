// The runner's wait over started copies: how long it waits, what ends the
// wait, and what it serves while it waits. A copy that ends at a set time
// shows the passes; a real copy of a large file shows the wait on the
// platform's own copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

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
    // The delay each wait was given, in order.
    std::vector<std::chrono::milliseconds> delais;
    // Whether a wait came after an observation that saw the end.
    bool attenteApresFin = false;

    Resultat<bool> EstTermine() override {
        ++observations;
        if (observations <= observationsEnEchec) return ERR_ES_PERIPHERIQUE;
        if (Horloge::now() >= fin_) finVue_ = true;
        return finVue_;
    }
    Erreur Attendre(std::chrono::milliseconds delai) override {
        delais.push_back(delai);
        if (finVue_) attenteApresFin = true;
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
    bool finVue_ = false;
};

// Every pass of the wait is short and real: a delay of at most 100 ms, so
// that the windows are served, and never none, which would spin; and once
// the end is seen the wait stops.
void PassesBreves(const std::vector<std::chrono::milliseconds>& delais, bool attenteApresFin) {
    for (std::size_t k = 0; k < delais.size(); ++k) {
        EXPECT_GT(delais[k], 0ms) << "wait " << k;
        EXPECT_LE(delais[k], 100ms) << "wait " << k;
    }
    EXPECT_FALSE(attenteApresFin) << "a wait came after the end was seen";
}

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
    // Passes of at most 100 ms: neither one long sleep nor a busy loop.
    EXPECT_FALSE(copie.delais.empty());
    PassesBreves(copie.delais, copie.attenteApresFin);
    EXPECT_EQ(operateur.evenementsTraites, copie.observations);
}

TEST_F(Runner, AQuickCopyReturnsAsSoonAsItEnds) {
    // Twenty copies that end at once: none is waited on, not even for a pass.
    for (int k = 0; k < 20; ++k) {
        CopieMinutee copie(0ms);
        ASSERT_EQ(frm.ShellAndWait(copie), Succes);
        EXPECT_EQ(copie.observations, 1);
        EXPECT_EQ(copie.delais, std::vector<std::chrono::milliseconds>{}) << "copy " << k;
    }
    EXPECT_EQ(operateur.evenementsTraites, 20);
}

// The copy's outcome is the copy's: a copy that failed ends the wait as any
// other, and its outcome is left for the caller to read.
TEST_F(Runner, AFailedCopyEndsTheWaitAndKeepsItsOutcome) {
    CopieMinutee copie(200ms, ERR_PERMISSION_REFUSEE);
    EXPECT_EQ(frm.ShellAndWait(copie), Succes);
    PassesBreves(copie.delais, copie.attenteApresFin);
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
    PassesBreves(copie.delais, copie.attenteApresFin);
    EXPECT_EQ(operateur.evenementsTraites, copie.observations);
}

TEST_F(Runner, AFailedWaitOnlyEndsItsPass) {
    CopieMinutee copie(300ms);
    copie.attentesEnEchec = true;
    Erreur erreur;
    const auto duree = Chrono(copie, erreur);
    EXPECT_EQ(erreur, Succes);
    EXPECT_GE(duree, 0.25s);
    // Each failed wait is followed by the next pass, never by the end of the
    // wait nor by a spin.
    PassesBreves(copie.delais, copie.attenteApresFin);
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
    PassesBreves(espion.delais, espion.attenteApresFin);
}

}  // namespace
}  // namespace maj::test
