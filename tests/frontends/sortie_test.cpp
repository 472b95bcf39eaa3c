// The program's exit status for each way a run ends, and what the unattended
// front end writes and answers on the way.

#include <gtest/gtest.h>

#include <sstream>

#include "frontends/commun/texte_operateur.h"
#include "frontends/sans_operateur/sans_operateur.h"
#include "platform/posix/systeme_posix.h"
#include "run/fin_du_traitement.h"
#include "run/messages.h"
#include "support/faux_composant.h"
#include "support/partage_temporaire.h"
#include "ui/frm_maj.h"

namespace maj::test {
namespace {

// One ending to check: the test's name, how the fake component is set up to answer, the exit
// status expected, and a text that must appear in the error stream.
struct CasSortie {
    const char* nom;
    std::function<void(FauxComposant&)> programmer;
    int code;
    std::string message;  // what the error stream must hold
};

class Sortie : public ::testing::TestWithParam<CasSortie> {};

// The share lists three bases and the program folder has an INSTALLMAJ folder. The unattended
// front end writes into `erreurs`. After Form_Load, the status comes from Fin() through
// CodeSortie.
TEST_P(Sortie, FollowsHowTheRunEnded) {
    DossierTemporaire dossier;
    // Three bases, each on a CRLF line, so that a case can make B fail in the middle or C fail
    // last.
    dossier.Ecrire("partage/BASES.TXT", "A\r\nB\r\nC\r\n");
    dossier.CreerDossier("programme/INSTALLMAJ");
    posix::SystemePosix systeme(dossier.Natif("partage"), dossier.Natif("programme"));
    Appels journal;
    FauxComposant composant(journal);
    // Applied before the form is built and loaded, so the whole run sees the altered answers.
    GetParam().programmer(composant);
    std::ostringstream erreurs;
    SansOperateur fenetres(erreurs);
    Variable variable;

    Frm_MAJ frm(systeme, composant, fenetres, variable);
    frm.Form_Load();

    EXPECT_EQ(CodeSortie(frm.Fin()), GetParam().code);
    // Checked as a substring, not the whole stream; the full stream is printed on failure.
    EXPECT_NE(erreurs.str().find(GetParam().message), std::string::npos) << erreurs.str();
}

const Erreur Absent = dba::DBA_E_RECORD_MISSING;

INSTANTIATE_TEST_SUITE_P(
    Fins, Sortie,
    ::testing::Values(
        CasSortie{"EveryBaseUpdated", [](FauxComposant&) {}, 0, "Message TARMELDON [information]\n" + std::string(messages::SUCCES)},
        CasSortie{"OneBaseNotUpdated",
                  [](FauxComposant& c) {
                      // Only B's marker read reports the record missing. A and C succeed, so the
                      // run reaches its end with status 1, not 2.
                      c.lectureMarqueur = [](const std::string& base) { return base == "B" ? Absent : Succes; };
                  },
                  1, "Message TARMELDON [erreur]\n" + std::string(messages::ERREURS)},
        CasSortie{"LoginRefusedAndNobodyToAnswer",
                  [](FauxComposant& c) {
                      // Every login is refused. With nobody to retype, the identification is
                      // cancelled and the run ends early with 2.
                      c.connexion = [](const Session&) { return dba::DBA_E_LOGIN_DENIED; };
                  },
                  2, "Identification (sans opérateur : annulé)\nMessage TARMELDON [erreur]\n"
                     "Les bases de données n'ont pas été mise a jour."},
        CasSortie{"FolderUnknownAndNobodyToAnswer",
                  [](FauxComposant& c) {
                      // An empty path for B alone leads to the folder prompt, which the unattended
                      // front end cancels.
                      c.qui = [](const std::string& base, int) { return base == "B" ? "" : "/bases/" + base; };
                  },
                  2, "(sans opérateur : annulé)\nMessage TARMELDON [erreur]\n" +
                         std::string(messages::CHEMIN_ABSENT)},
        CasSortie{"LaterBaseCannotBeOpened",
                  [](FauxComposant& c) {
                      // C is the last base, so the run fails after A and B were handled and still
                      // ends with 2.
                      c.ouverture = [](const Session&, const std::string& base) {
                          return base == "C" ? dba::DBA_E_OPEN_DENIED : Succes;
                      };
                  },
                  2, "Message TARMELDON [erreur]\nProblème dans l'ouverture de la Base de données : C\n"
                     "Merci de contacter TARMELDON\n"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST(CodeSortie, ARunThatNeverEndedCountsAsEndedEarly) {
    EXPECT_EQ(CodeSortie(FinDuTraitement::NonTermine), 2);
}

// A second SystemePosix on the same share takes the reservation first.
TEST(CodeSortie, AnotherRunOnTheShareHasAStatusOfItsOwn) {
    DossierTemporaire dossier;
    dossier.Ecrire("partage/BASES.TXT", "A\r\n");
    posix::SystemePosix autreRun(dossier.Natif("partage"), dossier.Natif("programme"));
    ASSERT_EQ(autreRun.Reserver(std::string(constantes::PARTAGE)), Succes);
    posix::SystemePosix systeme(dossier.Natif("partage"), dossier.Natif("programme"));
    Appels journal;
    FauxComposant composant(journal);
    std::ostringstream erreurs;
    SansOperateur fenetres(erreurs);
    Variable variable;

    Frm_MAJ frm(systeme, composant, fenetres, variable);
    frm.Form_Load();

    // Status 3 keeps a busy share apart from statuses 0, 1 and 2.
    EXPECT_EQ(CodeSortie(frm.Fin()), 3);
    EXPECT_EQ(erreurs.str(), "Message TARMELDON [erreur]\n" + TexteVisible(messages::PARTAGE_OCCUPE) + "\n");
    // The call journal stays empty: the fake component records no call before the run stops.
    EXPECT_TRUE(journal.Lignes().empty());
}

}  // namespace
}  // namespace maj::test
