// The journal's sentences, one event at a time: the text and the gravity of
// each line, the base prefix, the quoting that shows control characters, and
// how an error is described.

#include "run/journal_du_run.h"

#include <gtest/gtest.h>

#include <functional>

#include "run/banc_traitement.h"
#ifndef _WIN32
#include "platform/posix/erreurs_posix.h"
#endif

namespace maj::test {
namespace {

using G = Gravite;

// The list file and the version file as the journal names them: their paths on the test share,
// between « and ».
const std::string Liste = "Liste des bases « \\\\127.0.0.1\\MERVANT\\BASES.TXT »";
const std::string Version = "Fichier de version « \\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt »";
// A named component error, used for the missing-marker case and for Decrire.
const Erreur Absent = dba::DBA_E_RECORD_MISSING;
// Its description when the component gives no text: the number in hexadecimal, then the name in
// brackets.
const std::string DecritAbsent = "erreur 0x8004000B (DBA_E_RECORD_MISSING)";

// One journal call and the single line it must write, with gravity and text both compared exactly.
struct CasEvenement {
    // The case's name in the test report, through NomDuCas.
    const char* nom;
    // The call, made on the fixture's journal.
    std::function<void(maj::JournalDuRun&)> evenement;
    Gravite gravite;
    std::string texte;
};

// One journal of a run over a list of bases, its lines kept.
class JournalSeul : public ::testing::Test {
protected:
    // Positions 1, 2 and 30 are named. "B b" shows that a name with a space is quoted whole.
    // Position 30 is the last one an event prefixes; position 31 gets none, as NoPrefixPastTheList
    // checks.
    JournalSeul() {
        bases(1) = "A";
        bases(2) = "B b";
        bases(30) = "Z";
    }

    // A folder of its own for the test system. No run is started here; the journal alone is
    // driven.
    DossierTemporaire dossier;
    SystemeDuTest systeme{dossier, ""};
    Appels appels;
    // The fake component, noting its calls in `appels`. Decrire asks it for the text of its error
    // numbers.
    FauxComposant composant{appels};
    ListeBases bases;
    // The sink: every line is kept with its gravity.
    JournalDuTraitement lignes;
    // Declared last: the journal is built from the four members above, and members are built in
    // declaration order, so they exist when it is.
    maj::JournalDuRun journal{lignes, composant, systeme, bases};
};

// Each case gets a fresh fixture: an empty sink and the three named bases.
class Evenement : public JournalSeul, public ::testing::WithParamInterface<CasEvenement> {};

// Each event writes exactly one line; a second line, or none, fails before the text is looked at.
TEST_P(Evenement, IsOneLineOfItsOwn) {
    GetParam().evenement(journal);
    // ASSERT, so that lignes[0] is never read when nothing was written.
    ASSERT_EQ(lignes.lignes.size(), 1u);
    EXPECT_EQ(lignes.lignes[0].texte, GetParam().texte);
    EXPECT_EQ(lignes.lignes[0].gravite, GetParam().gravite);
}

using J = maj::JournalDuRun;

// Rules the cases set. The program's own errors show as a decimal number and a name, the
// component's as hexadecimal. Durations take a comma and three decimals, so 0.0004 gives 0,000.
// Exit codes are 0 for ToutesAJour, 1 AvecErreurs, 2 Interrompu and NonTermine, 3 PartageOccupe, 4
// ErreurInterne and 5 PartageNonReserve. An early end starts with "Fin anticipée". VersionTooLarge
// passes 300<<20 = 314572800 bytes against the 268435456 limit.
INSTANTIATE_TEST_SUITE_P(
    Journal, Evenement,
    ::testing::Values(
        CasEvenement{"ProgramUnknown", [](J& j) { j.Debut(ERR_CHEMIN_INTROUVABLE); }, G::Information,
                     "Début de la mise à jour 733 : programme inconnu (erreur 76 (ERR_CHEMIN_INTROUVABLE)), "
                     "partage « \\\\127.0.0.1\\MERVANT »"},
        CasEvenement{"ShareBusy", [](J& j) { j.PartageOccupe(); }, G::Echec,
                     "Fin anticipée : une autre mise à jour travaille sur ce partage ; rien n'a été touché"},
        CasEvenement{"ShareNotReserved", [](J& j) { j.PartageNonReserve(ERR_PERMISSION_REFUSEE); },
                     G::Avertissement, "Partage non réservé : erreur 70 (ERR_PERMISSION_REFUSEE)"},
        CasEvenement{"ShareCannotBeHeld",
                     [](J& j) { j.PartageIntenable(ERR_PERMISSION_REFUSEE, ERR_PERMISSION_REFUSEE); }, G::Echec,
                     "Fin anticipée : le partage ne peut être réservé ni par sa racine (erreur 70 "
                     "(ERR_PERMISSION_REFUSEE)) ni par le dossier « \\\\127.0.0.1\\MERVANT\\TARMELDON » (erreur 70 "
                     "(ERR_PERMISSION_REFUSEE)) ; rien n'a été touché"},
        CasEvenement{"EndShareCannotBeHeld", [](J& j) { j.Fin(FinDuTraitement::PartageNonReserve, 0); }, G::Echec,
                     "Fin du traitement : partage impossible à réserver ; code de sortie 5 ; durée 0,000 s"},
        CasEvenement{"NoLister", [](J& j) { j.ListeurAbsent(ERR_CREATION_OBJET); }, G::Avertissement,
                     "Liste des dossiers impossible : erreur 429 (ERR_CREATION_OBJET) ; aucun fichier ne sera "
                     "copié"},
        CasEvenement{"EndAllUpdated", [](J& j) { j.Fin(FinDuTraitement::ToutesAJour, 1.5); }, G::Information,
                     "Fin du traitement : toutes les bases mises à jour ; code de sortie 0 ; durée 1,500 s"},
        CasEvenement{"EndWithErrors", [](J& j) { j.Fin(FinDuTraitement::AvecErreurs, 0.0004); }, G::Echec,
                     "Fin du traitement : des bases non mises à jour ; code de sortie 1 ; durée 0,000 s"},
        CasEvenement{"EndInterrupted", [](J& j) { j.Fin(FinDuTraitement::Interrompu, 2); }, G::Echec,
                     "Fin du traitement : interrompu ; code de sortie 2 ; durée 2,000 s"},
        CasEvenement{"EndShareBusy", [](J& j) { j.Fin(FinDuTraitement::PartageOccupe, 0); }, G::Echec,
                     "Fin du traitement : partage occupé par une autre mise à jour ; code de sortie 3 ; durée "
                     "0,000 s"},
        CasEvenement{"EndOnAnInternalError", [](J& j) { j.Fin(FinDuTraitement::ErreurInterne, 0); }, G::Echec,
                     "Fin du traitement : arrêté par une erreur interne ; code de sortie 4 ; durée 0,000 s"},
        CasEvenement{"InternalError", [](J& j) { j.ErreurInterne("std::bad_alloc"); }, G::Echec,
                     "Erreur interne : « std::bad_alloc » ; le traitement s'arrête là"},
        CasEvenement{"EndNeverReached", [](J& j) { j.Fin(FinDuTraitement::NonTermine, 0); }, G::Echec,
                     "Fin du traitement : non terminé ; code de sortie 2 ; durée 0,000 s"},
        CasEvenement{"Connected", [](J& j) { j.Connexion("ADM", Succes, true); }, G::Information,
                     "Connexion en tant que « ADM » : établie"},
        CasEvenement{"ConnectAnsweredFalse", [](J& j) { j.Connexion("ADM", Succes, false); }, G::Information,
                     "Connexion en tant que « ADM » : refusée par le composant (réponse Faux)"},
        CasEvenement{"ConnectFailed", [](J& j) { j.Connexion("DUPONT", dba::DBA_E_LOGIN_DENIED, false); },
                     G::Avertissement,
                     "Connexion en tant que « DUPONT » : en échec : erreur 0x80040019 (DBA_E_LOGIN_DENIED)"},
        CasEvenement{"ListUnreadable", [](J& j) { j.ListeIllisible(ERR_FICHIER_INTROUVABLE); }, G::Echec,
                     Liste + " illisible : erreur 53 (ERR_FICHIER_INTROUVABLE) ; aucune base lue"},
        CasEvenement{"ListCutShort", [](J& j) { j.ListeInterrompue(3, ERR_LIGNE_TROP_LONGUE, 2); }, G::Echec,
                     Liste + " : lecture en échec à la ligne 3 : erreur 6 (ERR_LIGNE_TROP_LONGUE) ; 2 entrée(s) "
                             "gardée(s)"},
        CasEvenement{"ListRead", [](J& j) { j.ListeLue(2, 0); }, G::Information, Liste + " lue : 2 entrée(s)"},
        CasEvenement{"ListReadWithMore", [](J& j) { j.ListeLue(30, 4); }, G::Information,
                     Liste + " lue : 30 entrée(s), et 4 base(s) au-delà de la 30e ligne"},
        CasEvenement{"Opened", [](J& j) { j.BaseOuverte(1, Succes); }, G::Information, "Base 1 « A » : ouverte"},
        CasEvenement{"OpenFailed", [](J& j) { j.BaseOuverte(2, dba::DBA_E_LOGIN_DENIED); }, G::Avertissement,
                     "Base 2 « B b » : ouverture en échec : erreur 0x80040019 (DBA_E_LOGIN_DENIED)"},
        CasEvenement{"LoginAsked", [](J& j) { j.IdentificationDemandee(1, "dupont", Succes); }, G::Avertissement,
                     "Base 1 « A » : identification demandée à l'opérateur, nom proposé « dupont »"},
        CasEvenement{"LoginAskedAccountUnknown",
                     [](J& j) { j.IdentificationDemandee(1, "ADM", ERR_INTERNE); }, G::Avertissement,
                     "Base 1 « A » : identification demandée à l'opérateur, nom proposé « ADM » (nom du compte "
                     "inconnu : erreur 51 (ERR_INTERNE))"},
        CasEvenement{"LoginCancelled", [](J& j) { j.IdentificationAnnulee(1); }, G::Echec,
                     "Fin anticipée : Base 1 « A » : identification annulée par l'opérateur"},
        CasEvenement{"OpenDenied", [](J& j) { j.OuvertureRefusee(2, dba::DBA_E_OPEN_DENIED); }, G::Echec,
                     "Fin anticipée : Base 2 « B b » : ouverture refusée (erreur 0x80040006 (DBA_E_OPEN_DENIED)) "
                     "; les bases suivantes ne sont pas traitées"},
        CasEvenement{"FolderFirstRequest", [](J& j) { j.DossierObtenu(1, "/b/A", SourceDossier::PremiereDemande); },
                     G::Information, "Base 1 « A » : dossier « /b/A » donné par le serveur (première demande)"},
        CasEvenement{"FolderSecondRequest",
                     [](J& j) { j.DossierObtenu(1, "/b/A", SourceDossier::DeuxiemeDemande); }, G::Information,
                     "Base 1 « A » : dossier « /b/A » donné par le serveur (deuxième demande)"},
        CasEvenement{"FolderTyped", [](J& j) { j.DossierObtenu(1, "D:\\A", SourceDossier::Operateur); },
                     G::Information, "Base 1 « A » : dossier « D:\\A » saisi par l'opérateur"},
        CasEvenement{"NoFolderEmptyAnswer",
                     [](J& j) { j.DossierNonDonne(1, SourceDossier::PremiereDemande, Succes); }, G::Avertissement,
                     "Base 1 « A » : pas de dossier à la première demande : réponse vide"},
        CasEvenement{"NoFolderFailed",
                     [](J& j) { j.DossierNonDonne(1, SourceDossier::DeuxiemeDemande, ERR_OBJET_ABSENT); },
                     G::Avertissement,
                     "Base 1 « A » : pas de dossier à la deuxième demande : erreur 91 (ERR_OBJET_ABSENT)"},
        CasEvenement{"NoFolderAtAll", [](J& j) { j.AucunDossier(30); }, G::Echec,
                     "Fin anticipée : Base 30 « Z » : aucun dossier, ni du serveur ni de l'opérateur ; les bases "
                     "suivantes ne sont pas traitées"},
        CasEvenement{"CopyNoProgramFolder", [](J& j) { j.ProgrammeInconnu(1, ERR_CHEMIN_INTROUVABLE); },
                     G::Avertissement,
                     "Base 1 « A » : aucun fichier copié, dossier du programme inconnu : erreur 76 "
                     "(ERR_CHEMIN_INTROUVABLE)"},
        CasEvenement{"CopyPackageUnreadable", [](J& j) { j.PaquetIllisible(1, "/p/INSTALLMAJ", ERR_CHEMIN_INTROUVABLE); },
                     G::Avertissement,
                     "Base 1 « A » : aucun fichier copié, paquet « /p/INSTALLMAJ » illisible : erreur 76 "
                     "(ERR_CHEMIN_INTROUVABLE)"},
        CasEvenement{"CopyPackage", [](J& j) { j.PaquetACopier(1, "/p/INSTALLMAJ", 3, "/b/A/INSTALLMAJ"); },
                     G::Information,
                     "Base 1 « A » : paquet « /p/INSTALLMAJ » : 3 fichier(s) à copier dans « /b/A/INSTALLMAJ »"},
        CasEvenement{"CopyNotStarted", [](J& j) { j.CopieNonLancee(1, "/p/X", ERR_ARGUMENT_INVALIDE); },
                     G::Avertissement,
                     "Base 1 « A » : copie de « /p/X » impossible à lancer, fichiers suivants non copiés : "
                     "erreur 5 (ERR_ARGUMENT_INVALIDE)"},
        CasEvenement{"CopyNotAwaited", [](J& j) { j.CopieNonSuivie(1, "/p/X", ERR_ES_PERIPHERIQUE); },
                     G::Avertissement,
                     "Base 1 « A » : copie de « /p/X » non suivie : erreur 57 (ERR_ES_PERIPHERIQUE)"},
        CasEvenement{"Copied", [](J& j) { j.FichierCopie(1, "/p/X", Succes); }, G::Information,
                     "Base 1 « A » : fichier « /p/X » copié"},
        CasEvenement{"NotCopied", [](J& j) { j.FichierCopie(1, "/p/X", ERR_PERMISSION_REFUSEE); },
                     G::Avertissement, "Base 1 « A » : fichier « /p/X » non copié : erreur 70 (ERR_PERMISSION_REFUSEE)"},
        CasEvenement{"CopiedOutcomeUnknown", [](J& j) { j.FichierCopie(1, "/p/X", std::nullopt); },
                     G::Information, "Base 1 « A » : copie de « /p/X » terminée, issue inconnue"},
        CasEvenement{"RequestAccepted", [](J& j) { j.DemandeMaj(1, Succes); }, G::Information,
                     "Base 1 « A » : demande de mise à jour acceptée par le serveur"},
        CasEvenement{"RequestFailed", [](J& j) { j.DemandeMaj(1, ERR_OBJET_ABSENT); }, G::Avertissement,
                     "Base 1 « A » : demande de mise à jour en échec : erreur 91 (ERR_OBJET_ABSENT)"},
        CasEvenement{"MarkerFileClosed", [](J& j) { j.FichierMarqueurInouvrable(1, ERR_OBJET_ABSENT); },
                     G::Avertissement,
                     "Base 1 « A » : fichier « INSTALLMAJ » de la base impossible à ouvrir : erreur 91 "
                     "(ERR_OBJET_ABSENT)"},
        CasEvenement{"MarkerPresent", [](J& j) { j.Marqueur(1, "733", Succes); }, G::Information,
                     "Base 1 « A » : marqueur « 733 » présent"},
        CasEvenement{"MarkerMissing", [](J& j) { j.Marqueur(1, "733", Absent); }, G::Avertissement,
                     "Base 1 « A » : marqueur « 733 » absent : " + DecritAbsent},
        CasEvenement{"MarkerUnreadable", [](J& j) { j.Marqueur(1, "733", Erreur{0x80004005u}); },
                     G::Avertissement, "Base 1 « A » : marqueur « 733 » illisible : erreur 0x80004005"},
        CasEvenement{"Updated", [](J& j) { j.Verdict(1, true); }, G::Information, "Base 1 « A » : mise à jour"},
        CasEvenement{"NotUpdated", [](J& j) { j.Verdict(2, false); }, G::Avertissement,
                     "Base 2 « B b » : non mise à jour"},
        CasEvenement{"AfterAnEmptyEntry", [](J& j) { j.BaseApresEntreeVide(30, 3); }, G::Avertissement,
                     "Base 30 « Z » : non traitée, après l'entrée vide de la position 3 ; non mise à jour"},
        CasEvenement{"PastTheList", [](J& j) { j.BaseAuDela("B31"); }, G::Avertissement,
                     "Base « B31 » : non traitée, au-delà de la 30e ligne de la liste ; non mise à jour"},
        CasEvenement{"AfterAnOverLongLine", [](J& j) { j.BaseApresLigneTropLongue("B3", 2); }, G::Avertissement,
                     "Base « B3 » : non traitée, après la ligne 2 de la liste, trop longue ; non mise à jour"},
        CasEvenement{"NotNamed", [](J& j) { j.BasesNonNommees(10); }, G::Avertissement,
                     "10 autre(s) base(s) de la liste non traitée(s) ni nommée(s) (sur une ligne trop longue, ou "
                     "au-delà des 100 noms gardés) ; non mise(s) à jour"},
        CasEvenement{"SummaryAllUpdated", [](J& j) { j.Synthese(2, 0); }, G::Information,
                     "Synthèse : 2 base(s) mise(s) à jour, 0 non mise(s) à jour"},
        CasEvenement{"SummaryWithErrors", [](J& j) { j.Synthese(0, 1); }, G::Avertissement,
                     "Synthèse : 0 base(s) mise(s) à jour, 1 non mise(s) à jour"},
        CasEvenement{"VersionFolderMissing", [](J& j) { j.DossierVersionAbsent(ERR_PERMISSION_REFUSEE); },
                     G::Avertissement,
                     "Dossier « \\\\127.0.0.1\\MERVANT\\TARMELDON » ni trouvé ni créé : erreur 70 "
                     "(ERR_PERMISSION_REFUSEE)"},
        CasEvenement{"VersionNotOpened",
                     [](J& j) { j.VersionLaisseeTelleQuelle(VersionLaissee::Inouvrable, ERR_PERMISSION_REFUSEE); },
                     G::Avertissement, Version + " non rafraîchi, impossible à ouvrir : erreur 70 (ERR_PERMISSION_REFUSEE)"},
        CasEvenement{"VersionLengthUnknown",
                     [](J& j) { j.VersionLaisseeTelleQuelle(VersionLaissee::LongueurIllisible, ERR_ES_PERIPHERIQUE); },
                     G::Avertissement,
                     Version + " non rafraîchi, longueur illisible, laissé tel quel : erreur 57 (ERR_ES_PERIPHERIQUE)"},
        CasEvenement{"VersionReadFailed",
                     [](J& j) { j.VersionLaisseeTelleQuelle(VersionLaissee::LectureEnEchec, ERR_ES_PERIPHERIQUE); },
                     G::Avertissement,
                     Version + " non rafraîchi, lecture en échec, laissé tel quel : erreur 57 (ERR_ES_PERIPHERIQUE)"},
        CasEvenement{"VersionNotRewritten",
                     [](J& j) { j.VersionLaisseeTelleQuelle(VersionLaissee::ReecritureEnEchec, ERR_ACCES_CHEMIN); },
                     G::Avertissement,
                     Version + " non rafraîchi, réécriture en échec, laissé tel quel : erreur 75 (ERR_ACCES_CHEMIN)"},
        CasEvenement{"VersionTooLarge", [](J& j) { j.VersionTropGrande(300u << 20); }, G::Avertissement,
                     Version + " non rafraîchi, trop grand (314572800 octets, au-delà de 268435456), laissé tel quel"},
        CasEvenement{"VersionRefreshed", [](J& j) { j.VersionRafraichie(); }, G::Information, Version + " rafraîchi"},
        // Outside the cycle, or past the list, an event names no base.
        CasEvenement{"NoPrefixOutsideTheCycle", [](J& j) { j.Verdict(J::HorsCycle, true); }, G::Information,
                     "mise à jour"},
        CasEvenement{"NoPrefixPastTheList", [](J& j) { j.Verdict(31, true); }, G::Information, "mise à jour"}),
    NomDuCas{});

// Whatever sink the journal goes to, a name cannot forge a line there nor
// drive a terminal: its control characters are shown in the quoted text.
TEST_F(JournalSeul, QuotedTextsShowTheirControlCharacters) {
    // A name holding a newline and an escape sequence. Left as is, it would end the line, start a
    // forged "Fin du traitement" line and clear a terminal.
    bases(3) = "C\nFin du traitement : toutes les bases mises à jour\x1b[2J";
    // Verdict false at position 3 gives a warning line naming that base.
    journal.Verdict(3, false);
    // A typed folder with a tab, a return and a newline.
    journal.DossierObtenu(1, "/b/\tA\r\n", SourceDossier::Operateur);
    // The component's text carries a newline and ends with U+009B, a C1 control, written as its
    // two UTF-8 bytes.
    composant.description = [](Erreur) { return std::string("ligne\nsuivante\xC2\x9B"); };
    // 0x80004005 has no name in the program, so only the number and then the component's text
    // follow.
    journal.Marqueur(1, "733", Erreur{0x80004005u});
    // Controls below 0x20 come out in caret form (newline ^J, tab ^I, return ^M, escape ^[) and
    // the C1 character as M-^[. é and à pass unchanged.
    ASSERT_EQ(lignes.Textes(),
              (std::vector<std::string>{
                  "Base 3 « C^JFin du traitement : toutes les bases mises à jour^[[2J » : non mise à jour",
                  "Base 1 « A » : dossier « /b/^IA^M^J » saisi par l'opérateur",
                  "Base 1 « A » : marqueur « 733 » illisible : erreur 0x80004005, composant : « ligne^JsuivanteM-^[ »",
              }));
}

// The number, the name the program knows it by, then the component's text
// for the component's numbers and the system's text for a system code.
TEST_F(JournalSeul, AnErrorIsDescribedByNumberNameAndTheTextsOfItsSources) {
    // A number with no known name and no component text gives the number alone, in decimal.
    EXPECT_EQ(journal.Decrire(Erreur{12345}), "erreur 12345");
    // DBA_E_RECORD_MISSING while the component's description is still unset: nothing follows the
    // name.
    EXPECT_EQ(journal.Decrire(Absent), DecritAbsent);
    composant.description = [](Erreur) { return std::string("Enregistrement absent"); };
    // The same error once the component gives a text: it follows after ", composant :" between «
    // and ».
    EXPECT_EQ(journal.Decrire(Absent), DecritAbsent + ", composant : « Enregistrement absent »");
    // The component's text is asked only for the component's numbers.
    EXPECT_EQ(journal.Decrire(ERR_OBJET_ABSENT), "erreur 91 (ERR_OBJET_ABSENT)");

    // Code 2 only serves as a system code with a text; its meaning is not checked.
    const std::int32_t code = 2;
    // The text is read from the system rather than written in the test, so any language the system
    // answers in passes. An empty text would leave nothing to check.
    const std::string texte = systeme.TexteErreurSysteme(code);
    ASSERT_FALSE(texte.empty());
    // An Erreur with a program number and a system code: the program's number and name first, then
    // the system code and its text.
    EXPECT_EQ(journal.Decrire(Erreur{ERR_FICHIER_INTROUVABLE.numero, code}),
              "erreur 53 (ERR_FICHIER_INTROUVABLE), système : code 2 « " + texte + " »");
}

// The run's last line says how many lines its sinks lost before it; a run
// whose sinks lost none ends as it always has.
TEST(JournalPerdu, TheLastLineCountsTheLinesTheSinksLost) {
    // A sink that keeps only the last line it is given and reports a chosen count of lost lines.
    struct Perdant : maj::Journal {
        void Noter(Gravite, std::string_view evenement) override { derniere = std::string(evenement); }
        // The count the journal reads for its end line.
        int LignesPerdues() const override { return perdues; }
        std::string derniere;
        int perdues = 0;
    };
    DossierTemporaire dossier;
    SystemeDuTest systeme{dossier, ""};
    Appels appels;
    FauxComposant composant{appels};
    ListeBases bases;
    // 0 adds nothing to the end line; 1 and 217 add the count with the same wording.
    for (const auto& [perdues, fin] : std::vector<std::pair<int, std::string>>{
             {0, ""}, {1, " ; 1 ligne(s) du journal perdue(s)"}, {217, " ; 217 ligne(s) du journal perdue(s)"}}) {
        // A fresh sink per case, so each end line is checked against its own count.
        Perdant puits;
        puits.perdues = perdues;
        // The Perdant is one of the two sinks of a JournalDouble, the other being Muet. Its count
        // still reaches the end line, and the end line still reaches it.
        maj::JournalDouble lesDeux(maj::Journal::Muet(), puits);
        maj::JournalDuRun journal{lesDeux, composant, systeme, bases};
        // Only Fin is called, so the line the Perdant keeps is the end line.
        journal.Fin(FinDuTraitement::ToutesAJour, 1.5);
        // With 0 lost, the end line is the same as in EndAllUpdated above.
        EXPECT_EQ(puits.derniere,
                  "Fin du traitement : toutes les bases mises à jour ; code de sortie 0 ; durée 1,500 s" + fin);
    }
}

#ifndef _WIN32
// A full disk and a name too long are told as what they are, never as a
// failed read or write of a device.
TEST_F(JournalSeul, AFullDiskAndANameTooLongAreNamedForWhatTheyAre) {
    // The expected text: the program's number and name, then the errno value and the system's own
    // text for it.
    const auto decrit = [&](int code, const std::string& nom) {
        return nom + ", système : code " + std::to_string(code) + " « " + systeme.TexteErreurSysteme(code) + " »";
    };
    // ENOSPC and EDQUOT both become ERR_DISQUE_PLEIN, number 61, with the errno value kept beside
    // it.
    EXPECT_EQ(journal.Decrire(posix::DepuisErrno(ENOSPC)), decrit(ENOSPC, "erreur 61 (ERR_DISQUE_PLEIN)"));
    EXPECT_EQ(journal.Decrire(posix::DepuisErrno(EDQUOT)), decrit(EDQUOT, "erreur 61 (ERR_DISQUE_PLEIN)"));
    // ENAMETOOLONG becomes ERR_NOM_FICHIER_INVALIDE, number 52.
    EXPECT_EQ(journal.Decrire(posix::DepuisErrno(ENAMETOOLONG)),
              decrit(ENAMETOOLONG, "erreur 52 (ERR_NOM_FICHIER_INVALIDE)"));
}
#endif

}  // namespace
}  // namespace maj::test
