// The run's journal through the fake component and the scripted operator:
// the journal of a complete run, of each early ending, and of each cause that
// leaves a base not updated, each naming that cause.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "run/banc_traitement.h"
#ifdef _WIN32
#include "platform/win32/erreurs_win32.h"
#endif

namespace maj::test {
namespace {

using Bouton = ReponseConnexion::Bouton;

#ifdef _WIN32
// Separator the journal uses when it joins a native folder to a file or subfolder name, as in the
// package path and each copied file's path in the expected lines.
const std::string Sep = "\\";
#else
const std::string Sep = "/";
#endif

// The system's own text for one of its error codes, as the journal quotes it.
std::string TexteSysteme(int code) {
#ifdef _WIN32
    return win32::TexteErreurWindows(static_cast<unsigned long>(code));
#else
    return std::strerror(code);
#endif
}

// Journal name of the share's base list, the prefix of every line about reading it, such as the
// "lue", "illisible" and "lecture en échec" lines below.
const std::string Liste = "Liste des bases « \\\\127.0.0.1\\MERVANT\\BASES.TXT »";
const std::string FichierVersion = "Fichier de version « \\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt »";

// A package of one file beside the program, and bases whose folders lie on
// this machine, each with its INSTALLMAJ folder.
class JournalDuRun : public BancTraitement {
protected:
    // Each test starts from a run that can update both bases: one file to copy, a destination
    // INSTALLMAJ folder under each base's client folder, and a two-entry list.
    JournalDuRun() {
        dossier.Ecrire("programme/INSTALLMAJ/A.DAT", "nouvelle mise à jour\r\n");
        for (const char* base : {"A", "B"}) dossier.CreerDossier(std::string("clients/") + base + "/INSTALLMAJ");
        // The fake component's `qui` answers every base with that base's own client folder and
        // ignores its int argument, so each base's expected copy destination is `Client(base)`.
        composant.qui = [this](const std::string& base, int) { return Client(base); };
        // Two CRLF-ended entries, so A is at position 1 and B at position 2 in the expected lines.
        Bases("A\r\nB\r\n");
    }

    std::string Client(const std::string& base) const { return dossier.Natif("clients/" + base); }
    std::string Paquet() const { return Programme() + Sep + "INSTALLMAJ"; }
    std::vector<std::string> Textes() const { return journalDuTraitement.Textes(); }
    // The journal holds a line holding `morceau`.
    void AttendreLigne(const std::string& morceau) const {
        // On failure the whole journal is printed, since the line is looked for anywhere and not
        // at a fixed place.
        EXPECT_FALSE(journalDuTraitement.Contenant(morceau).empty())
            << "no journal line holds: " << morceau << "\njournal:\n" << ::testing::PrintToString(Textes());
    }
};

// Builds the eight lines one base adds to a complete run, in order, from opening to the ADM
// connection line that follows it. For example, position 2 and base "B" give the prefix "Base 2 «
// B » : ". The last line carries no base prefix.
std::vector<std::string> CycleAJour(int position, const std::string& base, const std::string& client,
                                    const std::string& paquet) {
    // Every base line shares this prefix; the fields between the quote marks are separated by
    // non-breaking-style spaces exactly as the journal writes them.
    const std::string b = "Base " + std::to_string(position) + " « " + base + " » : ";
    return {
        b + "ouverte",
        b + "dossier « " + client + " » donné par le serveur (première demande)",
        b + "paquet « " + paquet + " » : 1 fichier(s) à copier dans « " + client + Sep + "INSTALLMAJ »",
        b + "fichier « " + paquet + Sep + "A.DAT » copié",
        b + "demande de mise à jour acceptée par le serveur",
        b + "marqueur « 733 » présent",
        b + "mise à jour",
        "Connexion en tant que « ADM » : établie",
    };
}

TEST_F(JournalDuRun, CompleteRunTellsEveryStepOfEveryBase) {
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);

    // The three lines before the first base: the start line naming update 733, program, package
    // and share, the first ADM connection, and the list read with its 2 entries.
    auto attendu = std::vector<std::string>{
        "Début de la mise à jour 733 : programme « " + Programme() + " », paquet « " + Paquet() +
            " », partage « \\\\127.0.0.1\\MERVANT »",
        "Connexion en tant que « ADM » : établie",
        Liste + " lue : 2 entrée(s)",
    };
    // Each base's cycle follows the previous one, so the order of bases in the list is also the
    // order in the journal.
    attendu = Suite(attendu, CycleAJour(1, "A", Client("A"), Paquet()));
    attendu = Suite(attendu, CycleAJour(2, "B", Client("B"), Paquet()));
    attendu = Suite(attendu, {
        "Synthèse : 2 base(s) mise(s) à jour, 0 non mise(s) à jour",
        FichierVersion + " rafraîchi",
    });
    auto textes = Textes();
    // The journal holds exactly one line beyond the expected ones, the closing line, which is
    // checked apart because it ends with a duration that varies from run to run.
    ASSERT_EQ(textes.size(), attendu.size() + 1) << ::testing::PrintToString(textes);
    const std::string fin = textes.back();
    textes.pop_back();
    EXPECT_EQ(textes, attendu);
    // `rfind` with position 0 only matches at the start, so this checks the closing line's prefix,
    // including exit code 0.
    EXPECT_EQ(fin.rfind("Fin du traitement : toutes les bases mises à jour ; code de sortie 0 ; durée ", 0), 0u)
        << fin;
    // The duration is only checked for its " s" ending, not its value.
    EXPECT_EQ(fin.substr(fin.size() - 2), " s");
    // A complete run ends at the Information level, unlike the early endings below, which end at
    // Echec.
    EXPECT_EQ(journalDuTraitement.lignes.back().gravite, Gravite::Information);
}

// The default login refused by the server; the password "bon-secret" opens.
std::function<Erreur(const Session&, const std::string&)> RefuseSaufBonMotDePasse() {
    // Only the password decides; the user name in the session is ignored, so any name with
    // "bon-secret" opens.
    return [](const Session& session, const std::string&) {
        return session.motPasse == "bon-secret" ? Succes : dba::DBA_E_LOGIN_DENIED;
    };
}

// Each pass of the login retry is told with the user's name, never with the
// password typed.
TEST_F(JournalDuRun, LoginRetryTellsEachPassWithTheUserNameAndNoPassword) {
    composant.ouverture = RefuseSaufBonMotDePasse();
    // The first answer gives name DUPONT with a wrong password. The second gives no name (nullopt)
    // and the right password, and the journal still shows DUPONT, so the earlier name is kept.
    operateur.reponsesConnexion = {{Bouton::Ok, "DUPONT", "faux-secret"}, {Bouton::Ok, std::nullopt, "bon-secret"}};

    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);

    const auto textes = Textes();
    const auto ouverture = std::find(textes.begin(), textes.end(),
                                     "Base 1 « A » : ouverture en échec : erreur 0x80040019 (DBA_E_LOGIN_DENIED)");
    ASSERT_NE(ouverture, textes.end()) << ::testing::PrintToString(textes);
    // The six lines from the first refusal to the successful opening. There is one operator prompt
    // line, proposing the account name, then two DUPONT connections around the second refusal.
    const std::vector<std::string> essais(ouverture, ouverture + 6);
    EXPECT_EQ(essais, (std::vector<std::string>{
                          "Base 1 « A » : ouverture en échec : erreur 0x80040019 (DBA_E_LOGIN_DENIED)",
                          "Base 1 « A » : identification demandée à l'opérateur, nom proposé « " + NomDuCompte() + " »",
                          "Connexion en tant que « DUPONT » : établie",
                          "Base 1 « A » : ouverture en échec : erreur 0x80040019 (DBA_E_LOGIN_DENIED)",
                          "Connexion en tant que « DUPONT » : établie",
                          "Base 1 « A » : ouverte",
                      }));
    // Both typed passwords contain "secret", so this one search covers both across every journal
    // line, not only the six above.
    for (const std::string& ligne : textes) EXPECT_EQ(ligne.find("secret"), std::string::npos) << ligne;
}

// Holds the share as another run would.
class AutreRun {
public:
    // A second system over the same temporary folder reserves the share before the run starts, so
    // the run finds the share taken.
    explicit AutreRun(const DossierTemporaire& dossier) : systeme_(dossier, "") {
        EXPECT_EQ(systeme_.Reserver(std::string(constantes::PARTAGE)), Succes);
    }

private:
    SystemeDuTest systeme_;
};

// One early-ending case. `nom` names the test instance, `cause` is the expected second-to-last
// journal line, and `fin` and `code` are the expected result and the exit status quoted in the
// closing line.
struct CasFinAnticipee {
    const char* nom;
    std::function<void(JournalDuRun&, FauxComposant&, OperateurScripte&)> preparer;
    std::string cause;
    FinDuTraitement fin;
    int code;
};

class FinAnticipee : public JournalDuRun, public ::testing::WithParamInterface<CasFinAnticipee> {};

TEST_P(FinAnticipee, NamesItsCauseAndTheExitStatus) {
    const CasFinAnticipee& cas = GetParam();
    cas.preparer(*this, composant, operateur);
    // Built only for the busy-share case and held until the test ends, so the reservation lasts
    // through `Lancer`.
    std::optional<AutreRun> autre;
    if (cas.fin == FinDuTraitement::PartageOccupe) autre.emplace(dossier);

    EXPECT_EQ(Lancer(), cas.fin);

    const auto textes = Textes();
    // Guarantees that `textes.size() - 2` does not wrap around.
    ASSERT_GE(textes.size(), 2u);
    // The cause is always the line just before the closing one, whatever the case.
    EXPECT_EQ(textes[textes.size() - 2], cas.cause);
    EXPECT_NE(textes.back().find("; code de sortie " + std::to_string(cas.code) + " ;"), std::string::npos)
        << textes.back();
    EXPECT_EQ(journalDuTraitement.lignes.back().gravite, Gravite::Echec);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, FinAnticipee,
    ::testing::Values(
        CasFinAnticipee{"ConnexionAnnulee",
                        [](JournalDuRun&, FauxComposant& c, OperateurScripte& o) {
                            // Every opening is refused with the default login, so the operator is
                            // asked. The single scripted answer cancels, and the run is
                            // interrupted at base 1 with exit 2.
                            c.ouverture = RefuseSaufBonMotDePasse();
                            o.reponsesConnexion = {{Bouton::Annuler, std::nullopt, ""}};
                        },
                        "Fin anticipée : Base 1 « A » : identification annulée par l'opérateur",
                        FinDuTraitement::Interrompu, 2},
        CasFinAnticipee{"OuvertureFatale",
                        [](JournalDuRun&, FauxComposant& c, OperateurScripte&) {
                            // Base A opens and B is refused, so the run stops at position 2, and
                            // the cause says the bases after it are not processed.
                            c.ouverture = [](const Session&, const std::string& base) {
                                return base == "B" ? dba::DBA_E_OPEN_DENIED : Succes;
                            };
                        },
                        "Fin anticipée : Base 2 « B » : ouverture refusée (erreur 0x80040006 (DBA_E_OPEN_DENIED)) ; "
                        "les bases suivantes ne sont pas traitées",
                        FinDuTraitement::Interrompu, 2},
        CasFinAnticipee{"AucunDossier",
                        [](JournalDuRun&, FauxComposant& c, OperateurScripte& o) {
                            // The server gives an empty folder and the operator's typed answer is
                            // also empty, so base 1 has no folder from either source.
                            c.qui = [](const std::string&, int) { return std::string(); };
                            o.reponsesSaisie = {""};
                        },
                        "Fin anticipée : Base 1 « A » : aucun dossier, ni du serveur ni de l'opérateur ; "
                        "les bases suivantes ne sont pas traitées",
                        FinDuTraitement::Interrompu, 2},
        CasFinAnticipee{"PartageOccupe", [](JournalDuRun&, FauxComposant&, OperateurScripte&) {},
                        "Fin anticipée : une autre mise à jour travaille sur ce partage ; rien n'a été touché",
                        FinDuTraitement::PartageOccupe, 3}),
    NomDuCas{});

// Why a base was not updated, or what else went wrong: each cause is named
// with its error number, its name, and the system's or the component's text.
struct CasCause {
    const char* nom;
    std::function<void(JournalDuRun&, FauxComposant&, OperateurScripte&)> preparer;
    // Computed from the fixture because some expected lines embed paths that exist only once the
    // test's folder is made.
    std::function<std::vector<std::string>(const JournalDuRun&)> lignes;
};

// The stand-in's description of its numbers, as the component gives it.
std::string Description(Erreur erreur) {
    // Only these three numbers get a component text; any other gives an empty string, and the
    // cases using other numbers expect no "composant" part in their lines.
    switch (erreur.numero) {
        case 0x80040109: return "DBA_E_MAGASIN_ILLISIBLE : magasin absent, illisible ou corrompu";
        case 0x80040101: return "DBA_E_BASE_INCONNUE : aucune base de ce nom";
        case 0x80040106: return "DBA_E_PAQUET_INCOMPLET : un fichier du paquet manque dans la base ou y diffère";
        default: return {};
    }
}

// Re-exposes the fixture's protected helpers as public, so the case lambdas, which receive a
// `JournalDuRun&`, can cast it to `Cause` and call them.
class Cause : public JournalDuRun, public ::testing::WithParamInterface<CasCause> {
public:
    std::string Client(const std::string& base) const { return JournalDuRun::Client(base); }
    std::string Paquet() const { return JournalDuRun::Paquet(); }
    void Ecrire(const std::string& relatif, const std::string& octets) const { dossier.Ecrire(relatif, octets); }
    // Removes a file or a whole folder tree under the test folder.
    void Supprimer(const std::string& relatif) const { std::filesystem::remove_all(dossier.Natif(relatif)); }
};

TEST_P(Cause, IsNamedInTheJournal) {
    // Installed before `preparer`, so every case's component errors carry the descriptions above.
    composant.description = Description;
    GetParam().preparer(*this, composant, operateur);
    // Set after `preparer`, so this empty typed answer replaces any set by a case. It answers a
    // folder prompt without supplying a folder.
    operateur.reponsesSaisie = {""};
    (void)Lancer();
    for (const std::string& ligne : GetParam().lignes(*this)) AttendreLigne(ligne);
}

// No such file: the same code on each system.
const std::string Absent = "erreur 53 (ERR_FICHIER_INTROUVABLE), système : code 2 « " + TexteSysteme(ENOENT) + " »";
#ifdef _WIN32
// The file-system object's own number for a folder that is not there.
const std::string DossierAbsentDuListeur = "erreur 0x800A004C";
#else
// Elsewhere, listing a missing package folder reports the same no-such-file error as a missing
// file.
const std::string DossierAbsentDuListeur = Absent;
#endif
#ifdef _WIN32
// A file where a folder of the path should be.
const int PasUnDossier = 3;  // the path is not found
#else
const int PasUnDossier = ENOTDIR;
#endif

INSTANTIATE_TEST_SUITE_P(
    Journal, Cause,
    ::testing::Values(
        CasCause{"ListeAbsente",
                 [](JournalDuRun& banc, FauxComposant&, OperateurScripte&) {
                     // Without the list file, the run reads no base and quotes the no-such-file
                     // error.
                     static_cast<Cause&>(banc).Supprimer("partage/BASES.TXT");
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{Liste + " illisible : " + Absent + " ; aucune base lue"};
                 }},
        CasCause{"MagasinIllisible",
                 [](JournalDuRun&, FauxComposant& c, OperateurScripte&) {
                     // Both the login connection and the opening without a connection fail with
                     // the same unreadable-store number, so both lines quote the component's text
                     // for it.
                     c.connexion = [](const Session&) { return Erreur{0x80040109}; };
                     c.ouvertureSansConnexion = [](const Session&, const std::string&) { return Erreur{0x80040109}; };
                 },
                 [](const JournalDuRun&) {
                     const std::string magasin =
                         "erreur 0x80040109, composant : « DBA_E_MAGASIN_ILLISIBLE : magasin absent, illisible ou "
                         "corrompu »";
                     return std::vector<std::string>{"Connexion en tant que « ADM » : en échec : " + magasin,
                                                     "Base 1 « A » : ouverture en échec : " + magasin};
                 }},
        CasCause{"BaseInconnue",
                 [](JournalDuRun&, FauxComposant& c, OperateurScripte&) {
                     // The opening fails with the unknown-base number. Both folder requests then
                     // fail with error 91, and the operator's empty answer gives no folder either.
                     c.ouverture = [](const Session&, const std::string&) { return Erreur{0x80040101}; };
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{
                         "Base 1 « A » : ouverture en échec : erreur 0x80040101, composant : « DBA_E_BASE_INCONNUE : "
                         "aucune base de ce nom »",
                         "Base 1 « A » : pas de dossier à la première demande : erreur 91 (ERR_OBJET_ABSENT)",
                         "Base 1 « A » : pas de dossier à la deuxième demande : erreur 91 (ERR_OBJET_ABSENT)"};
                 }},
        CasCause{"PaquetAbsent",
                 [](JournalDuRun& banc, FauxComposant&, OperateurScripte&) {
                     // With the package folder gone, base 1 copies nothing and the listing error
                     // is quoted.
                     static_cast<Cause&>(banc).Supprimer("programme/INSTALLMAJ");
                 },
                 [](const JournalDuRun& banc) {
                     return std::vector<std::string>{"Base 1 « A » : aucun fichier copié, paquet « " +
                                                     static_cast<const Cause&>(banc).Paquet() +
                                                     " » illisible : " + DossierAbsentDuListeur};
                 }},
        CasCause{"DossierDestinationAbsent",
                 [](JournalDuRun& banc, FauxComposant&, OperateurScripte&) {
                     // Only B loses its destination folder, so A's copy succeeds and B's copy
                     // fails with no such file.
                     static_cast<Cause&>(banc).Supprimer("clients/B/INSTALLMAJ");
                 },
                 [](const JournalDuRun& banc) {
                     const auto& cause = static_cast<const Cause&>(banc);
                     return std::vector<std::string>{
                         "Base 1 « A » : fichier « " + cause.Paquet() + Sep + "A.DAT » copié",
                         "Base 2 « B » : fichier « " + cause.Paquet() + Sep + "A.DAT » non copié : " + Absent};
                 }},
        CasCause{"MiseAJourRefusee",
                 [](JournalDuRun&, FauxComposant& c, OperateurScripte&) {
                     // The update request is rejected and the marker is then missing, so base 1
                     // ends not updated, with the component text of the rejection.
                     c.execution = [](const std::string&, const std::vector<std::string>&) {
                         return Erreur{0x80040106};
                     };
                     c.lectureMarqueur = [](const std::string&) { return dba::DBA_E_RECORD_MISSING; };
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{
                         "Base 1 « A » : demande de mise à jour en échec : erreur 0x80040106, composant : "
                         "« DBA_E_PAQUET_INCOMPLET : un fichier du paquet manque dans la base ou y diffère »",
                         "Base 1 « A » : non mise à jour"};
                 }},
        CasCause{"MarqueurAbsent",
                 [](JournalDuRun&, FauxComposant& c, OperateurScripte&) {
                     // Only B lacks the marker, so the summary counts one base updated and one
                     // not.
                     c.lectureMarqueur = [](const std::string& base) {
                         return base == "B" ? dba::DBA_E_RECORD_MISSING : Succes;
                     };
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{
                         "Base 1 « A » : mise à jour",
                         "Base 2 « B » : marqueur « 733 » absent : erreur 0x8004000B (DBA_E_RECORD_MISSING)",
                         "Base 2 « B » : non mise à jour",
                         "Synthèse : 1 base(s) mise(s) à jour, 1 non mise(s) à jour"};
                 }},
        CasCause{"MarqueurIllisible",
                 [](JournalDuRun&, FauxComposant& c, OperateurScripte&) {
                     // A number with no description here, so the line quotes the number alone.
                     c.lectureMarqueur = [](const std::string&) { return Erreur{0x80004005}; };
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{"Base 1 « A » : marqueur « 733 » illisible : erreur 0x80004005",
                                                     "Base 1 « A » : non mise à jour"};
                 }},
        CasCause{"FichierDuMarqueurFerme",
                 [](JournalDuRun&, FauxComposant& c, OperateurScripte&) {
                     // Opening the base's INSTALLMAJ file fails, and the marker is never reached.
                     c.ouvertureMarqueur = [](const std::string&) { return Erreur{0x80040103}; };
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{
                         "Base 1 « A » : fichier « INSTALLMAJ » de la base impossible à ouvrir : erreur 0x80040103",
                         "Base 1 « A » : non mise à jour"};
                 }},
        CasCause{"BasesNonTraitees",
                 [](JournalDuRun& banc, FauxComposant&, OperateurScripte&) {
                     std::string liste = "A\r\n\r\nC\r\n";
                     for (int k = 4; k <= 30; ++k) liste += "X" + std::to_string(k) + "\r\n";
                     static_cast<Cause&>(banc).Ecrire("partage/BASES.TXT", liste + "D\r\n");
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{
                         Liste + " lue : 30 entrée(s), et 1 base(s) au-delà de la 30e ligne",
                         "Base 3 « C » : non traitée, après l'entrée vide de la position 2 ; non mise à jour",
                         "Base « D » : non traitée, au-delà de la 30e ligne de la liste ; non mise à jour"};
                 }},
        CasCause{"ListeInterrompue",
                 [](JournalDuRun& banc, FauxComposant&, OperateurScripte&) {
                     static_cast<Cause&>(banc).Ecrire("partage/BASES.TXT", "A\r\n" + std::string(5000, 'N') + "\r\n");
                 },
                 [](const JournalDuRun&) {
                     return std::vector<std::string>{Liste + " : lecture en échec à la ligne 2 : erreur 6 "
                                                             "(ERR_LIGNE_TROP_LONGUE) ; 1 entrée(s) gardée(s)"};
                 }},
        CasCause{"VersionNonRafraichie",
                 [](JournalDuRun& banc, FauxComposant&, OperateurScripte&) {
                     // A file where the version file's folder should be.
                     static_cast<Cause&>(banc).Ecrire("partage/TARMELDON", "");
                 },
                 [](const JournalDuRun&) {
                     // The version file's folder path names a file, so opening fails with error 76
                     // and the system code for a path component that is not a folder.
                     return std::vector<std::string>{
                         FichierVersion + " non rafraîchi, impossible à ouvrir : erreur 76 (ERR_CHEMIN_INTROUVABLE), "
                                   "système : code " + std::to_string(PasUnDossier) + " « " +
                                   TexteSysteme(PasUnDossier) + " »"};
                 }}),
    NomDuCas{});

}  // namespace
}  // namespace maj::test
