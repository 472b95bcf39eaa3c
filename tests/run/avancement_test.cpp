// Where the run says it is, step by step, through the fake component and
// the scripted operator: the bar's position (0 to 1000) and the line of
// status at each step of each base, for runs that go to their end, runs with
// a base not updated and runs that end early.

#include <gtest/gtest.h>

#include <functional>

#include "commun/texte.h"

#include "run/banc_traitement.h"
#include "support/systeme_enveloppe.h"

namespace maj::test {
namespace {

struct CasAvancement {
    const char* nom;
    std::optional<std::string> liste;  // nothing: no base list on the share
    int fichiers;                      // files of the update's package
    std::function<void(FauxComposant&, OperateurScripte&)> preparer;
    FinDuTraitement fin;
    std::vector<std::string> attendu;  // "avancement <bar> <status>", in order
    int copieRefusee = 0;              // the copy of this file (from 1) cannot be started
};

std::string Liste(int nombre) {
    std::string octets;
    for (int k = 1; k <= nombre; ++k) octets += "B" + std::to_string(k) + "\r\n";
    return octets;
}

// Thirty bases of one file each: each base has a thirtieth of the bar, half
// of it for its file, half for its update request.
std::vector<std::string> Trente() {
    std::vector<std::string> lignes;
    for (int i = 1; i <= 30; ++i) {
        const std::string base = "Base " + std::to_string(i) + "/30, ";
        const std::string nom = " : B" + std::to_string(i);
        const auto a = [](int demis) { return "avancement " + std::to_string(1000 * demis / 60) + " "; };
        lignes.push_back(a(2 * i - 2) + base + "ouverture" + nom);
        lignes.push_back(a(2 * i - 2) + base + "localisation" + nom);
        lignes.push_back(a(2 * i - 2) + base + "copie 1/1" + nom);
        lignes.push_back(a(2 * i - 1) + base + "mise à jour" + nom);
        lignes.push_back(a(2 * i) + base + "vérification" + nom);
    }
    return lignes;
}

const auto RienAPreparer = [](FauxComposant&, OperateurScripte&) {};

class AvancementDuRun : public BancTraitement {
protected:
    AvancementDuRun() {
        operateur.noterAvancement = true;
        composant.qui = [this](const std::string& base, int) { return dossier.Natif("bases/" + base); };
    }
};

class Avancements : public AvancementDuRun, public ::testing::WithParamInterface<CasAvancement> {};

// The copy of one file, the n-th, cannot be started.
class CopieRefusee : public SystemeEnveloppe {
public:
    CopieRefusee(Systeme& reel, int refusee) : SystemeEnveloppe(reel), refusee_(refusee) {}
    Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                        const std::string& destination) override {
        if (++demarrees_ == refusee_) return ERR_FICHIER_INTROUVABLE;
        return SystemeEnveloppe::DemarrerCopie(fichier, destination);
    }

private:
    int refusee_;
    int demarrees_ = 0;
};

TEST_P(Avancements, EachStepOfEachBaseIsTold) {
    const CasAvancement& cas = GetParam();
    if (cas.liste) Bases(*cas.liste);
    for (int k = 1; k <= cas.fichiers; ++k)
        dossier.Ecrire("programme/INSTALLMAJ/f" + std::to_string(k) + ".sql", "-- 733\n");
    for (int k = 1; k <= 30; ++k) dossier.CreerDossier("bases/B" + std::to_string(k) + "/INSTALLMAJ");
    cas.preparer(composant, operateur);

    CopieRefusee systemeDuCas(systeme, cas.copieRefusee);
    EXPECT_EQ(Lancer(systemeDuCas), cas.fin);
    EXPECT_EQ(Lignes({"avancement"}), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Traitement, Avancements,
    ::testing::Values(
        CasAvancement{"OneBase", "B1\r\n", 2, RienAPreparer, FinDuTraitement::ToutesAJour,
                      {"avancement 0 Base 1/1, ouverture : B1",
                       "avancement 0 Base 1/1, localisation : B1",
                       "avancement 0 Base 1/1, copie 1/2 : B1",
                       "avancement 333 Base 1/1, copie 2/2 : B1",
                       "avancement 666 Base 1/1, mise à jour : B1",
                       "avancement 1000 Base 1/1, vérification : B1"}},
        CasAvancement{"ThreeBases", Liste(3), 2, RienAPreparer, FinDuTraitement::ToutesAJour,
                      {"avancement 0 Base 1/3, ouverture : B1",
                       "avancement 0 Base 1/3, localisation : B1",
                       "avancement 0 Base 1/3, copie 1/2 : B1",
                       "avancement 111 Base 1/3, copie 2/2 : B1",
                       "avancement 222 Base 1/3, mise à jour : B1",
                       "avancement 333 Base 1/3, vérification : B1",
                       "avancement 333 Base 2/3, ouverture : B2",
                       "avancement 333 Base 2/3, localisation : B2",
                       "avancement 333 Base 2/3, copie 1/2 : B2",
                       "avancement 444 Base 2/3, copie 2/2 : B2",
                       "avancement 555 Base 2/3, mise à jour : B2",
                       "avancement 666 Base 2/3, vérification : B2",
                       "avancement 666 Base 3/3, ouverture : B3",
                       "avancement 666 Base 3/3, localisation : B3",
                       "avancement 666 Base 3/3, copie 1/2 : B3",
                       "avancement 777 Base 3/3, copie 2/2 : B3",
                       "avancement 888 Base 3/3, mise à jour : B3",
                       "avancement 1000 Base 3/3, vérification : B3"}},
        CasAvancement{"ThirtyBases", Liste(30), 1, RienAPreparer, FinDuTraitement::ToutesAJour, Trente()},
        // The 31st line is never processed: the bar counts the 30 of the cycle.
        CasAvancement{"ThirtyOneLines", Liste(31), 1, RienAPreparer, FinDuTraitement::AvecErreurs, Trente()},
        // A base not updated: the run, and the bar, go on as for any other.
        CasAvancement{"ABaseNotUpdated", Liste(3), 1,
                      [](FauxComposant& c, OperateurScripte&) {
                          c.lectureMarqueur = [](const std::string& base) {
                              return base == "B2" ? dba::DBA_E_RECORD_MISSING : Succes;
                          };
                      },
                      FinDuTraitement::AvecErreurs,
                      {"avancement 0 Base 1/3, ouverture : B1",
                       "avancement 0 Base 1/3, localisation : B1",
                       "avancement 0 Base 1/3, copie 1/1 : B1",
                       "avancement 166 Base 1/3, mise à jour : B1",
                       "avancement 333 Base 1/3, vérification : B1",
                       "avancement 333 Base 2/3, ouverture : B2",
                       "avancement 333 Base 2/3, localisation : B2",
                       "avancement 333 Base 2/3, copie 1/1 : B2",
                       "avancement 500 Base 2/3, mise à jour : B2",
                       "avancement 666 Base 2/3, vérification : B2",
                       "avancement 666 Base 3/3, ouverture : B3",
                       "avancement 666 Base 3/3, localisation : B3",
                       "avancement 666 Base 3/3, copie 1/1 : B3",
                       "avancement 833 Base 3/3, mise à jour : B3",
                       "avancement 1000 Base 3/3, vérification : B3"}},
        // A copy that cannot be started ends the copy: the update request
        // still comes, at its own place on the bar.
        CasAvancement{"ACopyNotStarted", "B1\r\n", 3, RienAPreparer, FinDuTraitement::ToutesAJour,
                      {"avancement 0 Base 1/1, ouverture : B1",
                       "avancement 0 Base 1/1, localisation : B1",
                       "avancement 0 Base 1/1, copie 1/3 : B1",
                       "avancement 250 Base 1/1, copie 2/3 : B1",
                       "avancement 750 Base 1/1, mise à jour : B1",
                       "avancement 1000 Base 1/1, vérification : B1"},
                      2},
        // Early endings: the bar stays where the run ended.
        CasAvancement{"LoginCancelled", Liste(3), 1,
                      [](FauxComposant& c, OperateurScripte& o) {
                          c.ouverture = [](const Session&, const std::string&) { return dba::DBA_E_LOGIN_DENIED; };
                          o.reponsesConnexion = {{ReponseConnexion::Bouton::Annuler, std::nullopt, ""}};
                      },
                      FinDuTraitement::Interrompu, {"avancement 0 Base 1/3, ouverture : B1"}},
        CasAvancement{"SecondBaseCannotBeOpened", Liste(3), 1,
                      [](FauxComposant& c, OperateurScripte&) {
                          c.ouverture = [](const Session&, const std::string& base) {
                              return base == "B2" ? dba::DBA_E_OPEN_DENIED : Succes;
                          };
                      },
                      FinDuTraitement::Interrompu,
                      {"avancement 0 Base 1/3, ouverture : B1",
                       "avancement 0 Base 1/3, localisation : B1",
                       "avancement 0 Base 1/3, copie 1/1 : B1",
                       "avancement 166 Base 1/3, mise à jour : B1",
                       "avancement 333 Base 1/3, vérification : B1",
                       "avancement 333 Base 2/3, ouverture : B2"}},
        CasAvancement{"NoFolderForTheSecondBase", Liste(3), 1,
                      [](FauxComposant& c, OperateurScripte& o) {
                          c.qui = [q = c.qui](const std::string& base, int n) {
                              return base == "B2" ? std::string() : q(base, n);
                          };
                          o.reponsesSaisie = {""};
                      },
                      FinDuTraitement::Interrompu,
                      {"avancement 0 Base 1/3, ouverture : B1",
                       "avancement 0 Base 1/3, localisation : B1",
                       "avancement 0 Base 1/3, copie 1/1 : B1",
                       "avancement 166 Base 1/3, mise à jour : B1",
                       "avancement 333 Base 1/3, vérification : B1",
                       "avancement 333 Base 2/3, ouverture : B2",
                       "avancement 333 Base 2/3, localisation : B2"}},
        // The bases counted are those of the cycle: up to the first empty entry.
        CasAvancement{"AnEmptyEntryEndsTheBasesCounted", "B1\r\n\r\nB3\r\n", 0, RienAPreparer,
                      FinDuTraitement::AvecErreurs,
                      {"avancement 0 Base 1/1, ouverture : B1",
                       "avancement 0 Base 1/1, localisation : B1",
                       "avancement 0 Base 1/1, mise à jour : B1",
                       "avancement 1000 Base 1/1, vérification : B1"}},
        // No list: base "" is processed, and named as it is.
        CasAvancement{"NoListNamesBaseEmpty", std::nullopt, 0, RienAPreparer, FinDuTraitement::ToutesAJour,
                      {"avancement 0 Base 1/1, ouverture : ",
                       "avancement 0 Base 1/1, localisation : ",
                       "avancement 0 Base 1/1, mise à jour : ",
                       "avancement 1000 Base 1/1, vérification : "}},
        // A name read from the share shows its control characters, on one line.
        CasAvancement{"ControlCharactersOfANameShow", "B\x1b[2J\tC\r\n", 0, RienAPreparer,
                      FinDuTraitement::ToutesAJour,
                      {"avancement 0 Base 1/1, ouverture : B^[[2J^IC",
                       "avancement 0 Base 1/1, localisation : B^[[2J^IC",
                       "avancement 0 Base 1/1, mise à jour : B^[[2J^IC",
                       "avancement 1000 Base 1/1, vérification : B^[[2J^IC"}}),
    NomDuCas());

// Each step is told just before the run takes it, and the copy's wait serves
// the windows while the file being copied is told: the front end shows it
// there. Progress adds nothing else to the run.
TEST_F(AvancementDuRun, EachStepIsToldJustBeforeItIsTaken) {
    Bases("A\r\n");
    dossier.Ecrire("programme/INSTALLMAJ/f1.sql", "-- 733\n");
    dossier.CreerDossier("bases/A/INSTALLMAJ");

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);

    // The wait serves the windows at least once, more for a slow copy.
    std::vector<std::string> lignes;
    for (const std::string& ligne : journal.Lignes())
        if (ligne != "evenements" || lignes.empty() || lignes.back() != ligne) lignes.push_back(ligne);
    const std::string a = dossier.Natif("bases/A");
    EXPECT_EQ(lignes, Suite(Debut(), {
        "avancement 0 Base 1/1, ouverture : A",
        "OpenDatabase TARMELDON A",
        "avancement 0 Base 1/1, localisation : A",
        "Execute A [P] [QUI] -> '" + a + "'",
        "avancement 0 Base 1/1, copie 1/1 : A",
        "evenements",
        "avancement 500 Base 1/1, mise à jour : A",
        "Execute A [P] [LANCEMAJCD " + Programme() + " " + PremierCaractere(a) + " VIDE " + a + "]",
        "avancement 1000 Base 1/1, vérification : A",
        "OpenFile A INSTALLMAJ",
        "Read A 733",
        "Close",
        "CreerClient",
        "Connect ADM/",
        "evenements",
        "ecran defaut",
        "fenetre activee",
        "information [Message TARMELDON] Mise à jour du serveur terminée avec succès.\r\n\r\n"
        "Base A : mise à jour.\r\n",
        "Close",
        "fermer",
    }));
}

// The same run, told or not, makes the same calls in the same order and
// writes the same journal.
TEST_F(AvancementDuRun, ARunToldOfItsProgressIsTheSameRun) {
    Bases("A\r\nB\r\n");
    dossier.Ecrire("programme/INSTALLMAJ/f1.sql", "-- 733\n");
    for (const char* base : {"A", "B"}) dossier.CreerDossier(std::string("bases/") + base + "/INSTALLMAJ");
    operateur.noterEvenements = false;

    operateur.noterAvancement = false;
    EcrireVersion("");
    ASSERT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    const auto sansAvancement = journal.Lignes();
    auto journalSansAvancement = journalDuTraitement.Textes();
    journal.Vider();
    journalDuTraitement.lignes.clear();
    EcrireVersion("");

    operateur.noterAvancement = true;
    ASSERT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    std::vector<std::string> avecAvancement;
    for (const std::string& ligne : journal.Lignes())
        if (ligne.rfind("avancement ", 0) != 0) avecAvancement.push_back(ligne);
    EXPECT_EQ(avecAvancement, sansAvancement);
    EXPECT_EQ(Lignes({"avancement"}).size(), 10u);
    // The run's journal is the same, but for its last line, which gives the
    // run's duration.
    auto journalAvecAvancement = journalDuTraitement.Textes();
    ASSERT_FALSE(journalSansAvancement.empty());
    ASSERT_FALSE(journalAvecAvancement.empty());
    journalSansAvancement.pop_back();
    journalAvecAvancement.pop_back();
    EXPECT_EQ(journalAvecAvancement, journalSansAvancement);
}

}  // namespace
}  // namespace maj::test
