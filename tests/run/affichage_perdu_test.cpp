// The run ended from outside its steps when the operator's display goes away
// at one of the places where it serves the windows: there the toolkit ends
// the process, so the run is ended at the point it reached and never resumed.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "run/banc_traitement.h"
#include "run/messages.h"

namespace maj::test {
namespace {

using Bouton = ReponseConnexion::Bouton;

// The process ending: nothing of the run goes on after the loss.
struct ProcessusTermine {};

// The scripted operator whose display goes away at the first service of the
// windows that `ici` picks ("evenements", "message <text>", "saisie",
// "identification"), where the run last told `Avancement`. What the loss left
// is taken there, as the process would leave it.
class AffichageQuiDisparait : public OperateurScripte {
public:
    using OperateurScripte::OperateurScripte;

    std::function<bool(const std::string& service, const std::optional<Avancement>& ou)> ici;
    Frm_MAJ* frm = nullptr;
    JournalDuTraitement* journalDuRun = nullptr;

    std::optional<int> code;
    std::vector<std::string> lignes;  // the run's journal when the process ends

    void TraiterEvenements() override {
        Service("evenements");
        OperateurScripte::TraiterEvenements();
    }
    void Message(GenreMessage genre, const std::string& texte, const std::string& titre) override {
        OperateurScripte::Message(genre, texte, titre);
        Service("message " + texte);
    }
    std::string InputBox(const std::string& invite, const std::string& titre) override {
        Service("saisie");
        return OperateurScripte::InputBox(invite, titre);
    }
    void AfficherModal(Frm_Connexion& dialogue) override {
        Service("identification");
        OperateurScripte::AfficherModal(dialogue);
    }
    void Progression(const Avancement& avancement) override { dernier_ = avancement; }

private:
    void Service(const std::string& service) {
        if (code || !ici(service, dernier_)) return;
        code = frm->AffichagePerdu();
        lignes = journalDuRun->Textes();
        throw ProcessusTermine{};
    }
    std::optional<Avancement> dernier_;
};

bool AuDebut(const std::string& service, std::string_view debut) { return service.rfind(debut, 0) == 0; }

struct CasPerte {
    const char* nom;
    const char* bases;
    // The component, given the test's folder.
    std::function<void(FauxComposant&, const DossierTemporaire&)> preparer;
    std::function<bool(const std::string&, const std::optional<Avancement>&)> ici;
    std::string derniereLigne;   // the run's last line, up to its duration
    bool versionRafraichie;      // else untouched
    bool connexionFermee;        // else the component was never called
    // The operator's answers to the login dialog.
    std::deque<ReponseConnexion> reponses = {{Bouton::Ok, "DUPONT", "secret"}};
};

void PrintTo(const CasPerte& cas, std::ostream* sortie) { *sortie << cas.nom; }

const auto RienAPreparer = [](FauxComposant&, const DossierTemporaire&) {};

class PerteAffichage : public BancTraitement, public ::testing::WithParamInterface<CasPerte> {};

// The exit status of the loss, the last line telling where and what was
// done, the version file refreshed only once every listed base was
// processed, the connection torn down and the password forgotten.
TEST_P(PerteAffichage, EndsTheRunWhereItWas) {
    const CasPerte& cas = GetParam();
    Bases(cas.bases);
    const std::string versionAvant = "v1\r\n";
    EcrireVersion(versionAvant);
    composant.qui = [this](const std::string& base, int) { return dossier.Natif("bases/" + base); };
    dossier.Ecrire("programme/INSTALLMAJ/f1.sql", "-- 733\n");
    for (const char* base : {"A", "B", "C"}) dossier.CreerDossier(std::string("bases/") + base + "/INSTALLMAJ");
    cas.preparer(composant, dossier);

    AffichageQuiDisparait affichage(journal);
    affichage.ici = cas.ici;
    affichage.reponsesConnexion = cas.reponses;
    Frm_MAJ frm(systeme, composant, affichage, variable, journalDuTraitement);
    affichage.frm = &frm;
    affichage.journalDuRun = &journalDuTraitement;
    frm.Form_Load();

    ASSERT_TRUE(affichage.code.has_value()) << "the display was never lost";
    EXPECT_EQ(*affichage.code, 6);
    ASSERT_FALSE(affichage.lignes.empty());
    const std::string& derniere = affichage.lignes.back();
    EXPECT_EQ(derniere.substr(0, derniere.find(" ; durée ")), cas.derniereLigne);
    EXPECT_EQ(Version(), cas.versionRafraichie ? "\r\n" + versionAvant : versionAvant);
    if (cas.connexionFermee) {
        ASSERT_FALSE(journal.Lignes().empty());
        EXPECT_EQ(journal.Filtrer({"Close"}).size(), journal.Filtrer({"Connect"}).size()) << "a connection left open";
    } else {
        EXPECT_TRUE(journal.Filtrer({"CreerClient", "Connect", "OpenDatabase", "Close"}).empty());
    }
    EXPECT_TRUE(variable.G_MotPasse.empty());
}

const auto ALaBase = [](int base, Etape etape) {
    return [base, etape](const std::string& service, const std::optional<Avancement>& ou) {
        return service == "evenements" && ou && ou->base == base && ou->etape == etape;
    };
};

INSTANTIATE_TEST_SUITE_P(
    Points, PerteAffichage,
    ::testing::Values(
        CasPerte{"AtTheLoginDialog", "A\r\nB\r\n",
                 [](FauxComposant& c, const DossierTemporaire&) {
                     c.ouverture = [](const Session& s, const std::string&) {
                         return s.utilisateur == "ADM" ? dba::DBA_E_LOGIN_DENIED : Succes;
                     };
                 },
                 [](const std::string& service, const auto&) { return service == "identification"; },
                 "Fin du traitement : affichage perdu à la base 1 « A », ouverture, 0 base(s) mise(s) à jour, "
                 "0 non mise(s) à jour, bases suivantes non traitées, fichier de version non touché ; "
                 "code de sortie 6",
                 false, true},
        CasPerte{"WhileACopyIsAwaited", "A\r\nB\r\nC\r\n", RienAPreparer, ALaBase(2, Etape::Copie),
                 "Fin du traitement : affichage perdu à la base 2 « B », copie du fichier 1 sur 1, 1 base(s) "
                 "mise(s) à jour, 0 non mise(s) à jour, bases suivantes non traitées, fichier de version non "
                 "touché ; code de sortie 6",
                 false, true},
        CasPerte{"AtTheFolderPrompt", "A\r\nB\r\nC\r\n",
                 [](FauxComposant& c, const DossierTemporaire& d) {
                     c.qui = [&d](const std::string& base, int) {
                         return base == "C" ? std::string() : d.Natif("bases/" + base);
                     };
                     c.lectureMarqueur = [](const std::string& base) {
                         return base == "B" ? dba::DBA_E_RECORD_MISSING : Succes;
                     };
                 },
                 [](const std::string& service, const auto&) { return service == "saisie"; },
                 "Fin du traitement : affichage perdu à la base 3 « C », recherche de son dossier, 1 base(s) "
                 "mise(s) à jour, 1 non mise(s) à jour, bases suivantes non traitées, fichier de version non "
                 "touché ; code de sortie 6",
                 false, true},
        // Every base processed: the run's rule refreshes the version file,
        // whether or not the operator saw the summary.
        CasPerte{"JustBeforeTheSummary", "A\r\nB\r\n", RienAPreparer, ALaBase(2, Etape::Verification),
                 "Fin du traitement : affichage perdu à la synthèse, 2 base(s) mise(s) à jour, 0 non mise(s) à "
                 "jour, fichier de version rafraîchi ; code de sortie 6",
                 true, true},
        CasPerte{"AtTheSummary", "A\r\nB\r\n\r\nD\r\n",
                 [](FauxComposant& c, const DossierTemporaire&) {
                     c.lectureMarqueur = [](const std::string& base) {
                         return base == "B" ? dba::DBA_E_RECORD_MISSING : Succes;
                     };
                 },
                 [](const std::string& service, const auto&) {
                     return AuDebut(service, "message " + std::string(messages::ERREURS));
                 },
                 "Fin du traitement : affichage perdu à la synthèse, 1 base(s) mise(s) à jour, 2 non mise(s) à "
                 "jour, fichier de version rafraîchi ; code de sortie 6",
                 true, true},
        CasPerte{"AtTheMessageOfACancelledLogin", "A\r\n",
                 [](FauxComposant& c, const DossierTemporaire&) {
                     c.ouverture = [](const Session& s, const std::string&) {
                         return s.utilisateur == "ADM" ? dba::DBA_E_LOGIN_DENIED : Succes;
                     };
                 },
                 [](const std::string& service, const auto&) {
                     return service == "message " + std::string(messages::CONNEXION_ANNULEE);
                 },
                 "Fin du traitement : affichage perdu au message de fin (interrompu), 0 base(s) mise(s) à jour, "
                 "0 non mise(s) à jour, fichier de version non touché ; code de sortie 6",
                 false, true, {{Bouton::Annuler, "DUPONT", "secret"}}}),
    NomDuCas());

using PerteHorsDuTraitement = BancTraitement;

// Before the run has started nothing is touched; once it has ended, the loss
// changes nothing: the run's own status, no line more.
TEST_F(PerteHorsDuTraitement, BeforeTheRunNothingIsTouchedAfterItNothingChanges) {
    Bases("A\r\n");
    EcrireVersion("v1\r\n");
    {
        Frm_MAJ frm(systeme, composant, operateur, variable, journalDuTraitement);
        EXPECT_EQ(frm.AffichagePerdu(), 6);
        ASSERT_EQ(journalDuTraitement.lignes.size(), 1u);
        EXPECT_EQ(journalDuTraitement.lignes[0].texte.rfind(
                      "Fin du traitement : affichage perdu avant le début du traitement, rien n'a été touché ; "
                      "code de sortie 6 ; durée ",
                      0),
                  0u)
            << journalDuTraitement.lignes[0].texte;
        EXPECT_TRUE(journal.Lignes().empty());
    }
    journalDuTraitement.lignes.clear();
    Frm_MAJ frm(systeme, composant, operateur, variable, journalDuTraitement);
    frm.Form_Load();
    const auto lignes = journalDuTraitement.Textes();
    const auto appels = journal.Lignes();
    EXPECT_EQ(frm.AffichagePerdu(), 0);
    EXPECT_EQ(journalDuTraitement.Textes(), lignes);
    EXPECT_EQ(journal.Lignes(), appels);
    EXPECT_EQ(Version(), "\r\nv1\r\n");
}

// Another run holds the share: its message is up when the display goes, and
// nothing is touched, the component not even created.
TEST_F(PerteHorsDuTraitement, AtTheMessageOfABusyShareNothingIsTouched) {
    Bases("A\r\n");
    EcrireVersion("v1\r\n");
    SystemeDuTest autreRun(dossier, dossier.Natif("programme"));
    ASSERT_EQ(autreRun.Reserver(std::string(constantes::PARTAGE)), Succes);

    AffichageQuiDisparait affichage(journal);
    affichage.ici = [](const std::string& service, const auto&) { return AuDebut(service, "message "); };
    Frm_MAJ frm(systeme, composant, affichage, variable, journalDuTraitement);
    affichage.frm = &frm;
    affichage.journalDuRun = &journalDuTraitement;
    frm.Form_Load();

    ASSERT_EQ(affichage.code, 6);
    EXPECT_EQ(affichage.lignes.back().rfind("Fin du traitement : affichage perdu au message de fin (partage occupé "
                                            "par une autre mise à jour), rien n'a été touché ; code de sortie 6",
                                            0),
              0u)
        << affichage.lignes.back();
    EXPECT_TRUE(journal.Filtrer({"CreerClient", "Connect", "OpenDatabase", "Close"}).empty());
    EXPECT_EQ(Version(), "v1\r\n");
}

}  // namespace
}  // namespace maj::test
