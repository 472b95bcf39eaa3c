// The real Windows program under Wine against a share laid out in the test
// and the stand-in registered as the real component is, with nobody to
// answer: its error stream and exit status are the Linux build's, byte for
// byte, and the share, the base folders and the store show what it did.

#include "com/disque.h"
#include "e2e/textes_attendus.h"
#include "e2e_windows/terrain.h"
#include "standin/disposition.h"

namespace maj::test {
namespace {

using composant_dba::Operation;

using ProgrammeWindows = TerrainWindows;

TEST_F(ProgrammeWindows, EveryBaseIsUpdated) {
    const IssueWindows issue = LancerSansOperateur();
    EXPECT_EQ(issue.erreurs, attendu::ToutesAJour.erreurs);
    EXPECT_EQ(issue.statut, attendu::ToutesAJour.statut);
    EXPECT_EQ(issue.sortie, "");
    for (const auto& base : NomsBases()) {
        EXPECT_TRUE(PaquetCopie(base)) << base;
        EXPECT_TRUE(AEnregistrement(base)) << base;
    }
    EXPECT_EQ(Version(), std::string("\r\n") + VersionAvant);
    // Unattended, the journal goes to the error stream too, each line marked.
    EXPECT_TRUE(issue.journal.starts_with("[journal] ")) << issue.journal;
    EXPECT_NE(issue.journal.find("Début de la mise à jour 733"), std::string::npos) << issue.journal;
    EXPECT_NE(issue.journal.find("Fin du traitement : "), std::string::npos) << issue.journal;
    EXPECT_NE(issue.journal.find("code de sortie 0"), std::string::npos) << issue.journal;
}

TEST_F(ProgrammeWindows, ABaseWithoutItsInstallFolderIsNotUpdatedAndTheOthersAre) {
    disque::Supprimer(DossierBase("BASE2") + "\\INSTALLMAJ");
    const IssueWindows issue = LancerSansOperateur();
    EXPECT_EQ(issue.erreurs, attendu::Base2NonMiseAJour.erreurs);
    EXPECT_EQ(issue.statut, attendu::Base2NonMiseAJour.statut);
    // Nothing was made in its place.
    EXPECT_FALSE(disque::Existe(DossierBase("BASE2") + "\\INSTALLMAJ"));
    EXPECT_FALSE(AEnregistrement("BASE2"));
    for (const auto& base : {"Base Une", "BASE3"}) {
        EXPECT_TRUE(PaquetCopie(base)) << base;
        EXPECT_TRUE(AEnregistrement(base)) << base;
    }
    EXPECT_EQ(Version(), std::string("\r\n") + VersionAvant);
}

TEST_F(ProgrammeWindows, ARefusedDefaultLoginIsAnsweredByCancelAndUpdatesNothing) {
    Changer([](composant_dba::Contenu& c) { c.DefinirUtilisateur(UtilisateurDeTest("ADM", "pas vide")); });
    const IssueWindows issue = LancerSansOperateur();
    EXPECT_EQ(issue.erreurs, attendu::ConnexionAnnulee.erreurs);
    EXPECT_EQ(issue.statut, attendu::ConnexionAnnulee.statut);
    for (const auto& base : NomsBases()) {
        EXPECT_TRUE(RienCopie(base)) << base;
        EXPECT_FALSE(AEnregistrement(base)) << base;
    }
    EXPECT_EQ(Version(), VersionAvant);
}

TEST_F(ProgrammeWindows, ASecondBaseThatMayNotBeOpenedEndsTheRun) {
    Changer([](composant_dba::Contenu& c) {
        std::erase_if(c.droits, [](const composant_dba::Droit& d) { return d.base == "BASE2"; });
    });
    const IssueWindows issue = LancerSansOperateur();
    EXPECT_EQ(issue.erreurs, attendu::Base2NonOuverte.erreurs);
    EXPECT_EQ(issue.statut, attendu::Base2NonOuverte.statut);
    EXPECT_TRUE(PaquetCopie("Base Une"));
    EXPECT_TRUE(AEnregistrement("Base Une"));
    for (const auto& base : {"BASE2", "BASE3"}) {
        EXPECT_TRUE(RienCopie(base)) << base;
        EXPECT_FALSE(AEnregistrement(base)) << base;
    }
    EXPECT_EQ(Version(), VersionAvant);
}

TEST_F(ProgrammeWindows, NoFolderForTheSecondBaseAndNobodyToTypeItEndsTheRun) {
    Changer([](composant_dba::Contenu& c) { c.pannes.push_back({Operation::QUI, "BASE2", std::nullopt, 2}); });
    const IssueWindows issue = LancerSansOperateur();
    EXPECT_EQ(issue.erreurs, attendu::CheminBase2Annule.erreurs);
    EXPECT_EQ(issue.statut, attendu::CheminBase2Annule.statut);
    EXPECT_TRUE(AEnregistrement("Base Une"));
    EXPECT_TRUE(RienCopie("BASE2"));
    EXPECT_FALSE(AEnregistrement("BASE2"));
    EXPECT_TRUE(Magasin().pannes.empty());  // both silent answers were given
    EXPECT_EQ(Version(), VersionAvant);
}

}  // namespace
}  // namespace maj::test
