// Opening of each base: the login retry on the first base when the default
// login is refused, and the fatal open at a later base.

#include <gtest/gtest.h>

#include "commun/secret.h"
#include "commun/texte.h"
#include "run/banc_traitement.h"
#include "support/systeme_enveloppe.h"
#include "ui/frm_connexion.h"

namespace maj::test {
namespace {

using Bouton = ReponseConnexion::Bouton;

// The dialog as the operator sees it when it opens.
std::string Dialogue(const std::string& utilisateur) {
    // The line the scripted operator writes when the dialog opens: the name shown, a selection
    // starting at 0 and running over NombreCaracteres(utilisateur), and an empty password field.
    // For "DUPONT" that gives selection=0+6. The password field is empty even after a wrong
    // password was typed, as the retry tests below expect.
    return "connexion utilisateur='" + utilisateur + "' selection=0+" +
           std::to_string(NombreCaracteres(utilisateur)) + " motpasse=''";
}

// The default login refused by the server; any other login accepted.
std::function<Erreur(const Session&, const std::string&)> RefuseAdm(Erreur refus) {
    // The answer depends on the user name only and ignores the base. With ADM every base answers
    // `refus`, so the first open brings the dialog. After the operator types another name, every
    // later base opens.
    return [refus](const Session& session, const std::string&) {
        return session.utilisateur == "ADM" ? refus : Succes;
    };
}

// Run once per refusal code at the first base. DBA_E_OPEN_DENIED and DBA_E_LOGIN_DENIED must both
// lead to the login dialog rather than to the end of the run.
class LoginRefused : public BancTraitement, public ::testing::WithParamInterface<Erreur> {};

TEST_P(LoginRefused, DialogPrefilledWithTheAccountNameAndTypedLoginKeptForEveryBase) {
    // The dialog is prefilled with the account name, so the test needs an account that differs
    // from the default ADM. Otherwise a dialog showing ADM would pass for the prefill.
    const std::string compte = NomDuCompte();
    ASSERT_FALSE(compte.empty());
    ASSERT_NE(compte, "ADM");
    Bases("A\r\nB\r\n");
    composant.ouverture = RefuseAdm(GetParam());
    // One dialog answer only: the expected journal has the typed login accepted the first time, so
    // a second dialog would not match it.
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "secret"}};

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);

    // After the refused open, the run processes pending events, restores the pointer and enables
    // the window before showing the dialog. A new client is then created and connected with the
    // typed login before A is opened again.
    auto attendu = Suite(Debut(), {
        "OpenDatabase TARMELDON A -> " + Hex(GetParam()),
        // The run gives the operator the window back, for good.
        "evenements",
        "ecran defaut",
        "fenetre activee",
        Dialogue(compte),
        "CreerClient",
        "Connect DUPONT/secret",
    });
    // The base is opened again on the new connection, and its cycle goes on.
    attendu = Suite(attendu, CycleNormal("A", Programme(), "DUPONT/secret"));
    // B is opened with DUPONT/secret too. The typed login replaces the default for the rest of the
    // run, and each cycle's closing reconnect uses it.
    attendu = Suite(attendu, CycleNormal("B", Programme(), "DUPONT/secret"));
    // The success summary names both bases in list order.
    attendu = Suite(attendu, {
        "evenements",
        "ecran defaut",
        "fenetre activee",
        "information [Message TARMELDON] Mise à jour du serveur terminée avec succès.\r\n\r\n"
        "Base A : mise à jour.\r\nBase B : mise à jour.\r\n",
        "Close",
        "fermer",
    });
    // The whole journal is compared, so any extra, missing or reordered step fails the test.
    EXPECT_EQ(journal.Lignes(), attendu);
}

// Each case is named after its refusal code, so the two runs show separately in the test report.
INSTANTIATE_TEST_SUITE_P(Connexion, LoginRefused, ::testing::Values(dba::DBA_E_OPEN_DENIED, dba::DBA_E_LOGIN_DENIED),
                         [](const ::testing::TestParamInfo<Erreur>& cas) {
                             return cas.param == dba::DBA_E_OPEN_DENIED ? "OpenDenied" : "LoginDenied";
                         });

using Connexion = BancTraitement;

// Errors at the first base other than the two refusal codes above: no dialog and no stop.
class OtherErrorAtPosition1 : public BancTraitement, public ::testing::WithParamInterface<Erreur> {};

TEST_P(OtherErrorAtPosition1, NeitherAsksNorStops) {
    const Erreur autre = GetParam();
    Bases("A\r\nB\r\n");
    // Only A fails and B opens, so the run goes on and ends with errors rather than interrupted.
    composant.ouverture = [autre](const Session&, const std::string& base) { return base == "A" ? autre : Succes; };
    // A's requests cannot reach the server, so its folder is asked of the operator; this answer
    // lets that prompt pass.
    operateur.reponsesSaisie = {"/saisi/A"};

    EXPECT_EQ(Lancer(), FinDuTraitement::AvecErreurs);

    // No base is open: neither request reaches the server and the marker
    // cannot be looked for; the operator is asked for the folder.
    auto attendu = Suite(Debut(), {
        "OpenDatabase TARMELDON A -> " + Hex(autre),
        "saisie [MajServeur] Saisir le chemin de la base A.\r\n(ex:D:\\BASESCLIENTS\\BASEAFA)",
        "Close",
        "CreerClient",
        "Connect ADM/",
    });
    // Before B the connection is closed and made again with ADM/, the default login, since no
    // dialog was shown.
    attendu = Suite(attendu, CycleNormal("B", Programme()));
    // The summary lists the updated base before the one not updated, whatever their order in the
    // list.
    attendu = Suite(attendu, {
        "evenements",
        "ecran defaut",
        "fenetre activee",
        "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
        "\r\nBase B : mise à jour.\r\n\r\nBase A : non mise à jour.\r\n\r\nVeuillez contacter TARMELDON.",
        "Close",
        "fermer",
    });
    EXPECT_EQ(journal.Lignes(), attendu);
}

// Three error kinds: a bare component number, a named component error and one of the program's own
// errors. Each case is named by Hex of its code.
INSTANTIATE_TEST_SUITE_P(Connexion, OtherErrorAtPosition1,
                         ::testing::Values(Erreur{0x80040005}, dba::DBA_E_RECORD_MISSING, ERR_OBJET_ABSENT),
                         [](const ::testing::TestParamInfo<Erreur>& cas) { return Hex(cas.param); });

// A platform that cannot tell the user's name leaves the login as it was.
TEST_F(Connexion, DialogKeepsTheDefaultNameWhenTheUserNameIsUnknown) {
    // A system wrapped around the bench's one whose NomUtilisateur fails with ERR_INTERNE, so the
    // dialog has no account name to offer.
    struct SansNom : SystemeEnveloppe {
        using SystemeEnveloppe::SystemeEnveloppe;
        Resultat<std::string> NomUtilisateur() override { return ERR_INTERNE; }
    } sansNom(systeme);
    Bases("A\r\n");
    // Only the password decides, so whatever name the dialog keeps is accepted once "bon" is
    // typed.
    composant.ouverture = [](const Session& session, const std::string&) {
        return session.motPasse == "bon" ? Succes : dba::DBA_E_OPEN_DENIED;
    };
    // nullopt leaves the name field as shown; the expected Connect ADM/bon proves the shown name
    // was ADM.
    operateur.reponsesConnexion = {{Bouton::Ok, std::nullopt, "bon"}};

    // The run is given the wrapper, not the bench's system, so only this call sees the failing
    // NomUtilisateur.
    EXPECT_EQ(Lancer(sansNom), FinDuTraitement::ToutesAJour);
    // The second Connect ADM/bon is the reconnect that closes A's cycle, as CycleNormal describes.
    EXPECT_EQ(Lignes({"connexion", "Connect"}),
              (std::vector<std::string>{"Connect ADM/", Dialogue("ADM"), "Connect ADM/bon", "Connect ADM/bon"}));
}

// The retry dialog shows the last name typed, DUPONT, rather than the account name, and an empty
// password. The second answer types no name and so keeps DUPONT.
TEST_F(Connexion, WrongCredentialsBringTheDialogBackWithTheLastNameAndNoPassword) {
    Bases("A\r\n");
    composant.ouverture = [](const Session& session, const std::string&) {
        return session.utilisateur == "DUPONT" && session.motPasse == "bon" ? Succes : dba::DBA_E_OPEN_DENIED;
    };
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "faux"}, {Bouton::Ok, std::nullopt, "bon"}};

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // 0x80040006 is the code the journal tests name DBA_E_OPEN_DENIED.
    EXPECT_EQ(Lignes({"connexion", "Connect", "OpenDatabase"}),
              (std::vector<std::string>{
                  "Connect ADM/",
                  "OpenDatabase TARMELDON A -> 0x80040006",
                  Dialogue(NomDuCompte()),
                  "Connect DUPONT/faux",
                  "OpenDatabase TARMELDON A -> 0x80040006",
                  Dialogue("DUPONT"),
                  "Connect DUPONT/bon",
                  "OpenDatabase TARMELDON A",
                  "Connect DUPONT/bon",
              }));
}

// A refused connect is seen only through the open that follows it.
TEST_F(Connexion, RefusedConnectBringsTheDialogBack) {
    Bases("A\r\n");
    // Here the connect itself fails unless the password is bon, while the open keeps the bench's
    // default behaviour.
    composant.connexion = [](const Session& session) {
        return session.motPasse == "bon" ? Succes : Erreur{0x80040007};
    };
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "faux"}, {Bouton::Ok, std::nullopt, "bon"}};

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // Two failed connects, each followed by an open answering 0x80040019 (DBA_E_LOGIN_DENIED in
    // the journal tests) and a dialog. The last Connect is A's cycle reconnect.
    EXPECT_EQ(Lignes({"connexion", "Connect", "OpenDatabase"}),
              (std::vector<std::string>{
                  "Connect ADM/ -> 0x80040007",
                  "OpenDatabase TARMELDON A -> 0x80040019",
                  Dialogue(NomDuCompte()),
                  "Connect DUPONT/faux -> 0x80040007",
                  "OpenDatabase TARMELDON A -> 0x80040019",
                  Dialogue("DUPONT"),
                  "Connect DUPONT/bon",
                  "OpenDatabase TARMELDON A",
                  "Connect DUPONT/bon",
              }));
}

// The loop ends only once the connect and the open have both succeeded: a
// connect that reports a failure asks again, even if the base opens.
TEST_F(Connexion, FailedConnectAsksAgainEvenWhenTheBaseOpens) {
    Bases("A\r\n");
    composant.connexion = [](const Session& session) {
        return session.motPasse == "bon" ? Succes : Erreur{0x80040007};
    };
    // ouvertureSansConnexion answers the opens made after a failed connect. It refuses ADM only,
    // so DUPONT/faux opens A even though its connect failed.
    composant.ouvertureSansConnexion = [](const Session& session, const std::string&) {
        return session.utilisateur == "ADM" ? dba::DBA_E_LOGIN_DENIED : Succes;
    };
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "faux"}, {Bouton::Ok, std::nullopt, "bon"}};

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // After the DUPONT/faux open succeeds, the dialog still comes back with DUPONT; the loop
    // leaves only with bon.
    EXPECT_EQ(Lignes({"connexion", "Connect", "OpenDatabase"}),
              (std::vector<std::string>{
                  "Connect ADM/ -> 0x80040007",
                  "OpenDatabase TARMELDON A -> 0x80040019",
                  Dialogue(NomDuCompte()),
                  "Connect DUPONT/faux -> 0x80040007",
                  "OpenDatabase TARMELDON A",
                  Dialogue("DUPONT"),
                  "Connect DUPONT/bon",
                  "OpenDatabase TARMELDON A",
                  "Connect DUPONT/bon",
              }));
}

// The close box changes nothing: the same login is tried again.
TEST_F(Connexion, CloseBoxRetriesWithUnchangedCredentials) {
    Bases("A\r\n");
    composant.ouverture = [](const Session& session, const std::string&) {
        return session.motPasse == "bon" ? Succes : dba::DBA_E_LOGIN_DENIED;
    };
    // The close box comes with typed fields, and none of them is used. The retry connects with the
    // account name and an empty password, exactly as the dialog first offered them.
    operateur.reponsesConnexion = {{Bouton::CaseFermeture, "TAPE", "tape"}, {Bouton::Ok, std::nullopt, "bon"}};
    const std::string compte = NomDuCompte();

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // The close box is not a cancel: G_Annule stays false and the run ends with every base
    // updated.
    EXPECT_FALSE(variable.G_Annule);
    EXPECT_EQ(Lignes({"connexion", "Connect", "OpenDatabase"}),
              (std::vector<std::string>{
                  "Connect ADM/",
                  "OpenDatabase TARMELDON A -> 0x80040019",
                  Dialogue(compte),
                  "Connect " + compte + "/",
                  "OpenDatabase TARMELDON A -> 0x80040019",
                  Dialogue(compte),
                  "Connect " + compte + "/bon",
                  "OpenDatabase TARMELDON A",
                  "Connect " + compte + "/bon",
              }));
}

TEST_F(Connexion, CancelEndsTheRunWithoutSummaryNorVersionRefresh) {
    Bases("A\r\nB\r\n");
    EcrireVersion("v1\r\n");
    composant.ouverture = RefuseAdm(dba::DBA_E_OPEN_DENIED);
    operateur.reponsesConnexion = {{Bouton::Annuler, "DUPONT", "secret"}};

    // Cancelling interrupts the run: a critical message takes the place of the summary, and B is
    // never opened.
    EXPECT_EQ(Lancer(), FinDuTraitement::Interrompu);
    EXPECT_EQ(journal.Lignes(),
              Suite(Debut(), {
                  "OpenDatabase TARMELDON A -> 0x80040006",
                  "evenements",
                  "ecran defaut",
                  "fenetre activee",
                  Dialogue(NomDuCompte()),
                  "critique [Message TARMELDON] Les bases de données n'ont pas été mise a jour.",
                  "Close",
                  "fermer",
              }));
    // The version file still holds the bytes the test wrote before the run.
    EXPECT_EQ(Version(), "v1\r\n");
}

TEST_F(Connexion, CancelAfterAWrongLoginEndsTheRunAsWell) {
    Bases("A\r\n");
    composant.ouverture = [](const Session&, const std::string&) { return dba::DBA_E_OPEN_DENIED; };
    // The first answer fails, then Annuler comes with an empty password. Cancelling at a retry
    // ends the run as it does at the first dialog.
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "faux"}, {Bouton::Annuler, std::nullopt, ""}};

    EXPECT_EQ(Lancer(), FinDuTraitement::Interrompu);
    EXPECT_EQ(Lignes({"connexion", "Connect", "OpenDatabase", "critique", "information", "Close", "fermer"}),
              (std::vector<std::string>{
                  "Connect ADM/",
                  "OpenDatabase TARMELDON A -> 0x80040006",
                  Dialogue(NomDuCompte()),
                  "Connect DUPONT/faux",
                  "OpenDatabase TARMELDON A -> 0x80040006",
                  Dialogue("DUPONT"),
                  "critique [Message TARMELDON] Les bases de données n'ont pas été mise a jour.",
                  "Close",
                  "fermer",
              }));
    // No version file existed before the run, and the interrupted run does not create one.
    EXPECT_EQ(Version(), std::nullopt);
}

// A base that cannot be opened after the first one ends the whole run.
TEST_F(Connexion, OpenDeniedAtPosition2IsFatal) {
    Bases("A\r\nB\r\nC\r\n");
    EcrireVersion("v1\r\n");
    // Only B refuses. DBA_E_OPEN_DENIED after the first base ends the run with a message naming B
    // instead of showing the dialog.
    composant.ouverture = [](const Session&, const std::string& base) {
        return base == "B" ? dba::DBA_E_OPEN_DENIED : Succes;
    };

    EXPECT_EQ(Lancer(), FinDuTraitement::Interrompu);
    // A's cycle completes before B's open; C is never opened.
    auto attendu = Suite(Debut(), CycleNormal("A", Programme()));
    attendu = Suite(attendu, {
        "OpenDatabase TARMELDON B -> 0x80040006",
        "critique [Message TARMELDON] Problème dans l'ouverture de la Base de données : B\r\n"
        "Merci de contacter TARMELDON",
        "evenements",
        "fenetre pointeur defaut",
        "fenetre activee",
        "Close",
        "fermer",
    });
    EXPECT_EQ(journal.Lignes(), attendu);
    // The v1 bytes stay, because an interrupted run does not refresh the version file.
    EXPECT_EQ(Version(), "v1\r\n");
}

// After the login dialog the fatal open keeps the pointer the dialog restored.
TEST_F(Connexion, OpenDeniedAtPosition2AfterTheDialogIsFatal) {
    Bases("A\r\nB\r\n");
    composant.ouverture = [](const Session& session, const std::string& base) {
        // ADM is refused everywhere and B for every user, so the dialog is shown at A and the
        // fatal open happens at B with DUPONT.
        return session.utilisateur == "ADM" || base == "B" ? dba::DBA_E_OPEN_DENIED : Succes;
    };
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "secret"}};

    EXPECT_EQ(Lancer(), FinDuTraitement::Interrompu);
    // Filtered to the screen, window and message lines. There is no second hourglass after the
    // dialog, so the fatal path only restores the window's pointer and enables it.
    EXPECT_EQ(Lignes({"ecran", "fenetre", "evenements", "connexion", "critique", "information", "fermer"}),
              (std::vector<std::string>{
                  "ecran sablier",
                  "fenetre desactivee",
                  "evenements",
                  "ecran defaut",
                  "fenetre activee",
                  Dialogue(NomDuCompte()),
                  "critique [Message TARMELDON] Problème dans l'ouverture de la Base de données : B\r\n"
                  "Merci de contacter TARMELDON",
                  "evenements",
                  "fenetre pointeur defaut",
                  "fenetre activee",
                  "fermer",
              }));
    EXPECT_EQ(Version(), std::nullopt);
}

TEST_F(Connexion, LoginDeniedAtPosition2NeitherAsksForALoginNorStops) {
    Bases("A\r\nB\r\nC\r\n");
    // DBA_E_LOGIN_DENIED after the first base is handled like the errors at position 1: B's folder
    // is asked, the connection is made again with ADM/, and C is processed.
    composant.ouverture = [](const Session&, const std::string& base) {
        return base == "B" ? dba::DBA_E_LOGIN_DENIED : Succes;
    };
    operateur.reponsesSaisie = {"/saisi/B"};

    EXPECT_EQ(Lancer(), FinDuTraitement::AvecErreurs);
    auto attendu = Suite(Debut(), CycleNormal("A", Programme()));
    attendu = Suite(attendu, {
        "OpenDatabase TARMELDON B -> 0x80040019",
        // The failed requests give no folder, never the previous base's.
        "saisie [MajServeur] Saisir le chemin de la base B.\r\n(ex:D:\\BASESCLIENTS\\BASEAFA)",
        "Close",
        "CreerClient",
        "Connect ADM/",
    });
    attendu = Suite(attendu, CycleNormal("C", Programme()));
    attendu = Suite(attendu, {
        "evenements",
        "ecran defaut",
        "fenetre activee",
        "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
        "Base A : mise à jour.\r\n\r\nBase C : mise à jour.\r\n\r\nBase B : non mise à jour.\r\n\r\n"
        "Veuillez contacter TARMELDON.",
        "Close",
        "fermer",
    });
    // The summary lists A and C, updated, before B, not updated, and the run ends with errors.
    EXPECT_EQ(journal.Lignes(), attendu);
}

// The typed password goes from the dialog once passed on, and from the run
// once the last connection has been made with it; the texts that held it are
// overwritten, not only emptied.
using MotDePasse = BancTraitement;

TEST_F(MotDePasse, TheTypedPasswordIsClearedOncePassedOn) {
    Bases("A\r\nB\r\n");
    // ADM is refused through LOGIN_DENIED, so one dialog gives DUPONT/secret.
    composant.ouverture = RefuseAdm(dba::DBA_E_LOGIN_DENIED);
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "secret"}};

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // Four connects: the default, the typed login, then the reconnect ending each of the two
    // cycles. The last three use the typed password.
    EXPECT_EQ(Lignes({"Connect"}), (std::vector<std::string>{"Connect ADM/", "Connect DUPONT/secret",
                                                              "Connect DUPONT/secret", "Connect DUPONT/secret"}));
    // Once the last reconnect is made, the run has emptied the shared password.
    EXPECT_EQ(variable.G_MotPasse, "");

    // A dialog built alone on the same Variable: Cmd_Ok_Click passes the box's text on and then
    // empties the box.
    Frm_Connexion dialogue(variable);
    dialogue.Txt_MotPasse.Text = "autre secret";
    dialogue.Cmd_Ok_Click();
    EXPECT_EQ(variable.G_MotPasse, "autre secret");
    EXPECT_EQ(dialogue.Txt_MotPasse.Text, "");
}

TEST(Oublier, OverwritesEveryByteTheTextHeld) {
    std::string texte = "un mot de passe assez long pour un tas";
    texte.resize(10);  // the bytes past the end still hold the rest
    const char* octets = texte.data();
    const std::size_t capacite = texte.capacity();
    Oublier(texte);
    EXPECT_TRUE(texte.empty());
    // ASSERT, not EXPECT: if Oublier had moved the text to another buffer, the next line would
    // read memory through the old pointer.
    ASSERT_EQ(texte.data(), octets);
    // Every byte up to the capacity must be zero, both the ten kept and those past them that held
    // the rest of the text.
    EXPECT_EQ(std::string(octets, capacite), std::string(capacite, '\0'));
}

}  // namespace
}  // namespace maj::test
