// The real program against scenario shares and the stand-in component, with
// nobody to answer: what it wrote to its error stream, its exit status, and
// what is on the share, in the base folders and in the component's store
// afterwards. Both builds run this table, and must write the same bytes.

#include "e2e/terrain.h"
#include "e2e/textes_attendus.h"
#include "composant_dba/disposition.h"

namespace maj::test {
namespace {

using composant_dba::Operation;

struct Scenario {
    const char* nom;
    // What the ground holds beyond the common one.
    std::function<void(const Terrain&)> preparer;
    attendu::Fin fin;  // the error stream and the exit status
    // What else the run must have written, and left as it was.
    std::function<void(const Terrain&, const IssueProgramme&)> verifier;
};

void PrintTo(const Scenario& scenario, std::ostream* flux) { *flux << scenario.nom; }

void ToutCopieEtEnregistre(const Terrain& t, const std::vector<std::string>& bases) {
    for (const auto& base : bases) {
        EXPECT_TRUE(t.PaquetCopie(base)) << base;
        EXPECT_TRUE(t.AEnregistrement(base)) << base;
    }
}

void RienCopieNiEnregistre(const Terrain& t, const std::vector<std::string>& bases) {
    for (const auto& base : bases) {
        EXPECT_TRUE(t.RienCopie(base)) << base;
        EXPECT_FALSE(t.AEnregistrement(base)) << base;
    }
}

const std::string VersionRafraichie = std::string("\r\n") + Terrain::VersionAvant;
// A store cut in the middle of its first user's hash.
const std::string MagasinCorrompu = std::string("MAGASIN-DBA 1\nutilisateur\tADM\tpbkdf2-sha256$600000$00", 45);

const Scenario Scenarios[] = {
    {"EveryBaseIsUpdated", [](const Terrain&) {}, attendu::ToutesAJour,
     [](const Terrain& t, const IssueProgramme& issue) {
         EXPECT_EQ(issue.sortie, "");
         ToutCopieEtEnregistre(t, Terrain::NomsBases());
         EXPECT_EQ(t.Version(), VersionRafraichie);
         // Unattended, the journal goes to the error stream too, each line marked.
         EXPECT_TRUE(issue.journal.starts_with("[journal] ")) << issue.journal;
         EXPECT_NE(issue.journal.find("Début de la mise à jour 733"), std::string::npos) << issue.journal;
         EXPECT_NE(issue.journal.find("Fin du traitement : "), std::string::npos) << issue.journal;
         EXPECT_NE(issue.journal.find("code de sortie 0"), std::string::npos) << issue.journal;
     }},

    {"EveryBaseIsUpdatedAndTheVersionFileCreated",
     [](const Terrain& t) { Terrain::Supprimer(Terrain::Sous(t.partage_, "TARMELDON")); }, attendu::ToutesAJour,
     [](const Terrain& t, const IssueProgramme& issue) {
         EXPECT_EQ(issue.sortie, "");
         ToutCopieEtEnregistre(t, Terrain::NomsBases());
         EXPECT_EQ(t.Version(), "\r\n");
     }},

    {"ABaseWithoutItsInstallFolderIsNotUpdatedAndTheOthersAre",
     [](const Terrain& t) { Terrain::Supprimer(Terrain::Sous(t.DossierBase("BASE2"), "INSTALLMAJ")); },
     attendu::Base2NonMiseAJour,
     [](const Terrain& t, const IssueProgramme&) {
         // Nothing was made in its place.
         EXPECT_FALSE(Terrain::Existe(Terrain::Sous(t.DossierBase("BASE2"), "INSTALLMAJ")));
         EXPECT_FALSE(t.AEnregistrement("BASE2"));
         ToutCopieEtEnregistre(t, {"Base Une", "BASE3"});
         EXPECT_EQ(t.Version(), VersionRafraichie);
     }},

    {"ABaseLaterInTheListThatMayNotBeOpenedEndsTheRun",
     [](const Terrain& t) {
         t.Changer([](composant_dba::Contenu& c) {
             std::erase_if(c.droits, [](const composant_dba::Droit& d) { return d.base == "BASE2"; });
         });
     },
     attendu::Base2NonOuverte,
     [](const Terrain& t, const IssueProgramme&) {
         ToutCopieEtEnregistre(t, {"Base Une"});
         RienCopieNiEnregistre(t, {"BASE2", "BASE3"});
         EXPECT_EQ(t.Version(), Terrain::VersionAvant);
     }},

    // The update itself runs and leaves its record: only the check fails.
    {"AMarkerReadFailingWithAConnectionErrorMeansNotUpdated",
     [](const Terrain& t) {
         t.Changer([](composant_dba::Contenu& c) {
             c.pannes.push_back({Operation::Read, "BASE2", Erreur{0x80004005}, std::nullopt});
         });
     },
     attendu::Base2NonMiseAJour,
     [](const Terrain& t, const IssueProgramme&) {
         ToutCopieEtEnregistre(t, {"BASE2"});
         EXPECT_EQ(t.Version(), VersionRafraichie);
     }},

    // A folder stands where a file of the package should go: the copy of that
    // file fails, the others land, and the server finds the package incomplete.
    {"ACopyThatCannotReplaceAFileOfTheBaseWritesNoRecord",
     [](const Terrain& t) {
         Terrain::CreerDossiers(Terrain::Sous(Terrain::Sous(t.DossierBase("BASE3"), "INSTALLMAJ"), "TARIFS.DAT"));
     },
     {"Message TARMELDON [erreur]\n"
      "La mise à jour du serveur contient des erreurs.\n"
      "\n"
      "Base Base Une : mise à jour.\n"
      "Base BASE2 : mise à jour.\n"
      "\n"
      "Base BASE3 : non mise à jour.\n"
      "\n"
      "Veuillez contacter TARMELDON.\n",
      1},
     [](const Terrain& t, const IssueProgramme&) {
         EXPECT_TRUE(Terrain::Existe(Terrain::Sous(Terrain::Sous(t.DossierBase("BASE3"), "INSTALLMAJ"), "MAJ733.SQL")));
         EXPECT_FALSE(t.AEnregistrement("BASE3"));
     }},

    {"QuiSilentAtTheSecondBaseAsksForTheFolderAndNobodyToTypeItEndsTheRun",
     [](const Terrain& t) {
         t.Changer([](composant_dba::Contenu& c) { c.pannes.push_back({Operation::QUI, "BASE2", std::nullopt, 2}); });
     },
     attendu::CheminBase2Annule,
     [](const Terrain& t, const IssueProgramme&) {
         EXPECT_TRUE(t.AEnregistrement("Base Une"));
         RienCopieNiEnregistre(t, {"BASE2"});
         EXPECT_TRUE(t.Magasin().pannes.empty());  // both silent answers were given
         EXPECT_EQ(t.Version(), Terrain::VersionAvant);
     }},

    {"QuiSilentOnceIsAskedAgainWithoutTheOperator",
     [](const Terrain& t) {
         t.Changer([](composant_dba::Contenu& c) { c.pannes.push_back({Operation::QUI, "BASE3", std::nullopt, 1}); });
     },
     attendu::ToutesAJour, [](const Terrain& t, const IssueProgramme&) { EXPECT_TRUE(t.AEnregistrement("BASE3")); }},

    {"ARefusedDefaultLoginBringsTheLoginDialogAndNobodyToAnswerItUpdatesNothing",
     [](const Terrain& t) {
         t.Changer([](composant_dba::Contenu& c) { c.DefinirUtilisateur(UtilisateurDeTest("ADM", "pas vide")); });
     },
     attendu::ConnexionAnnulee,
     [](const Terrain& t, const IssueProgramme&) {
         RienCopieNiEnregistre(t, Terrain::NomsBases());
         EXPECT_EQ(t.Version(), Terrain::VersionAvant);
     }},

    {"ACorruptedStoreFailsEveryBaseOperationWithoutACrash",
     [](const Terrain& t) { Terrain::Ecrire(Terrain::Sous(t.magasin_, "MAGASIN.TXT"), MagasinCorrompu); },
     {"MajServeur [information]\n"
      "Saisir le chemin de la base Base Une.\n"
      "(ex:D:\\BASESCLIENTS\\BASEAFA)\n"
      "(sans opérateur : annulé)\n"
      "Message TARMELDON [erreur]\n"
      "PB DANS LA RECUPERATION DU CHEMIN DE LA BASE DE DONNEES. MERCI D'APPELER TARMELDON\n",
      2},
     [](const Terrain& t, const IssueProgramme&) {
         EXPECT_EQ(Terrain::Lire(Terrain::Sous(t.magasin_, "MAGASIN.TXT")), MagasinCorrompu);
         EXPECT_TRUE(t.RienCopie("Base Une"));
         EXPECT_EQ(t.Version(), Terrain::VersionAvant);
     }},
};

class ProgrammeSansOperateur : public Terrain, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ProgrammeSansOperateur, EndsAsExpected) {
    const Scenario& scenario = GetParam();
    scenario.preparer(*this);
    const IssueProgramme issue = LancerSansOperateur();
    EXPECT_EQ(issue.erreurs, scenario.fin.erreurs);
    EXPECT_EQ(issue.statut, scenario.fin.statut);
    scenario.verifier(*this, issue);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ProgrammeSansOperateur, ::testing::ValuesIn(Scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& cas) { return std::string(cas.param.nom); });

}  // namespace
}  // namespace maj::test
