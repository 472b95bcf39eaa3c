/*
 * Turns each event of a run into one journal line and hands it to the Journal the object was built
 * with, choosing the line's gravity from the event's outcome. Lines about a base start with the
 * prefix Base builds from the base list. Names, paths and texts from the component or the system
 * are quoted through Cite, so their control characters show. Errors are told by Decrire, which
 * asks the component and the system for their own texts. The last line, from Fin or
 * FinAffichagePerdu, goes through LigneDeFin, which adds the exit code, the duration and the
 * journal's lost lines.
 */
#include "run/journal_du_run.h"

#include <array>
#include <cstdio>

#include "commun/texte_visible.h"

namespace maj {
namespace {

using G = Gravite;

// Pairs an error value with its constant's name, so a journal line can show both the number and
// the name.
struct NomConnu {
    Erreur erreur;
    std::string_view nom;
};

// Searched in order by NomErreur: the program's own numbers first, then the component's numbers it
// tests for.
constexpr std::array NomsConnus{
    NomConnu{ERR_ARGUMENT_INVALIDE, "ERR_ARGUMENT_INVALIDE"},
    NomConnu{ERR_NOM_FICHIER_INVALIDE, "ERR_NOM_FICHIER_INVALIDE"},
    NomConnu{ERR_FICHIER_INTROUVABLE, "ERR_FICHIER_INTROUVABLE"},
    NomConnu{ERR_ES_PERIPHERIQUE, "ERR_ES_PERIPHERIQUE"},
    NomConnu{ERR_DISQUE_PLEIN, "ERR_DISQUE_PLEIN"},
    NomConnu{ERR_PERMISSION_REFUSEE, "ERR_PERMISSION_REFUSEE"},
    NomConnu{ERR_ACCES_CHEMIN, "ERR_ACCES_CHEMIN"},
    NomConnu{ERR_CHEMIN_INTROUVABLE, "ERR_CHEMIN_INTROUVABLE"},
    NomConnu{ERR_OBJET_ABSENT, "ERR_OBJET_ABSENT"},
    NomConnu{ERR_CREATION_OBJET, "ERR_CREATION_OBJET"},
    NomConnu{ERR_INDICE_HORS_LIMITES, "ERR_INDICE_HORS_LIMITES"},
    NomConnu{ERR_INTERNE, "ERR_INTERNE"},
    NomConnu{ERR_LIGNE_TROP_LONGUE, "ERR_LIGNE_TROP_LONGUE"},
    NomConnu{ERR_PARTAGE_OCCUPE, "ERR_PARTAGE_OCCUPE"},
    NomConnu{dba::DBA_E_OPEN_DENIED, "DBA_E_OPEN_DENIED"},
    NomConnu{dba::DBA_E_LOGIN_DENIED, "DBA_E_LOGIN_DENIED"},
    NomConnu{dba::DBA_E_RECORD_MISSING, "DBA_E_RECORD_MISSING"},
};

// The name of an error number the program knows (its own, and the
// component's numbers it tests); "" for any other.
std::string_view NomErreur(Erreur erreur) {
    // Linear search over the short table; the first entry equal to erreur wins.
    for (const NomConnu& connu : NomsConnus)
        if (connu.erreur == erreur) return connu.nom;
    // An empty name makes Decrire leave out the parenthesised name.
    return {};
}

// A name or path as the journal quotes it: its spaces show, and so do its
// control characters, so that no name can forge a line of any sink.
std::string Cite(std::string_view texte) { return std::string("« ").append(LigneVisible(texte)).append(" »"); }

// Two overloads, so counts (std::size_t) and positions (int) both print without a conversion at
// the call.
std::string Nombre(std::size_t n) { return std::to_string(n); }
std::string Nombre(int n) { return std::to_string(n); }

// Any value but PremiereDemande reads as the second demand; DossierObtenu words the Operateur case
// itself and never asks this for it.
std::string_view LaDemande(SourceDossier demande) {
    return demande == SourceDossier::PremiereDemande ? "première demande" : "deuxième demande";
}

std::string_view IssueDuTraitement(FinDuTraitement fin) {
    switch (fin) {
        case FinDuTraitement::ToutesAJour: return "toutes les bases mises à jour";
        case FinDuTraitement::AvecErreurs: return "des bases non mises à jour";
        case FinDuTraitement::Interrompu: return "interrompu";
        case FinDuTraitement::PartageOccupe: return "partage occupé par une autre mise à jour";
        case FinDuTraitement::ErreurInterne: return "arrêté par une erreur interne";
        case FinDuTraitement::PartageNonReserve: return "partage impossible à réserver";
        case FinDuTraitement::AffichagePerdu: return "affichage perdu";
        case FinDuTraitement::NonTermine: break;
    }
    // NonTermine leaves the switch, so it and any value outside the enumerators share this
    // fallback text.
    return "non terminé";
}

// A base's step, as the last line names the one the run was at.
std::string NomEtape(Etape etape, std::size_t fichier, std::size_t fichiers) {
    switch (etape) {
        case Etape::Ouverture: return "ouverture";
        case Etape::Dossier: return "recherche de son dossier";
        case Etape::Copie:
            // With no file count the copy is named as a whole; for example, fichier 3 and fichiers
            // 7 give "copie du fichier 3 sur 7".
            return fichiers == 0 ? std::string("copie du paquet")
                                 : "copie du fichier " + Nombre(fichier) + " sur " + Nombre(fichiers);
        case Etape::DemandeMaj: return "demande de mise à jour";
        case Etape::Verification: break;
    }
    // Verification, and any value outside the enumerators, end on this text.
    return "vérification";
}

std::string_view PourquoiLaissee(VersionLaissee pourquoi) {
    switch (pourquoi) {
        case VersionLaissee::Inouvrable: return "impossible à ouvrir";
        case VersionLaissee::LongueurIllisible: return "longueur illisible, laissé tel quel";
        case VersionLaissee::LectureEnEchec: return "lecture en échec, laissé tel quel";
        case VersionLaissee::ReecritureEnEchec: break;
    }
    // ReecritureEnEchec, and any value outside the enumerators, end on this text.
    return "réécriture en échec, laissé tel quel";
}

// Built once, at static initialisation, and reused as the subject of every line about the list or
// the version file, quoted like any other path.
const std::string Liste = "Liste des bases " + Cite(constantes::FICHIER_BASES);
const std::string Version = "Fichier de version " + Cite(constantes::FICHIER_VERSION);

}  // namespace

// Positions outside 1..NOMBRE_BASES, HorsCycle (0) among them, give an empty prefix. For example,
// i = 2 for base B gives "Base 2 « B » : ", so callers append lower-case text straight after it.
std::string JournalDuRun::Base(int i) const {
    if (i < 1 || i > constantes::NOMBRE_BASES) return {};
    return "Base " + Nombre(i) + " " + Cite(bases_(i)) + " : ";
}

std::string JournalDuRun::Decrire(Erreur erreur) const {
    // For a 32-bit unsigned, "0x" with eight hex digits, or at most ten decimal digits, fits in 16
    // characters with the terminator.
    char numero[16];
    // The component's numbers read in hexadecimal, the program's in decimal.
    std::snprintf(numero, sizeof numero, erreur.numero >= 0x80000000u ? "0x%08X" : "%u",
                  static_cast<unsigned>(erreur.numero));
    // For example, a numero of 0x80000000 or above prints as "erreur 0x8000000A", a lower one as
    // "erreur 12"; a number in NomsConnus then gains its name in parentheses.
    std::string texte = std::string("erreur ") + numero;
    if (const auto nom = NomErreur(erreur); !nom.empty()) texte.append(" (").append(nom).append(")");
    // Only numbers in the component's range are sent to the component for a text; an empty text
    // adds nothing.
    if (erreur.numero >= 0x80000000u) {
        if (const std::string description = activation_.DescriptionErreur(erreur); !description.empty())
            texte.append(", composant : ").append(Cite(description));
    }
    // A zero system code means there is none. Otherwise the code always prints, and the system's
    // text, when there is one, is quoted after it.
    if (erreur.systeme != 0) {
        texte.append(", système : code ").append(std::to_string(erreur.systeme));
        if (const std::string systeme = systeme_.TexteErreurSysteme(erreur.systeme); !systeme.empty())
            texte.append(" ").append(Cite(systeme));
    }
    return texte;
}

// A failed programme result leaves out the package path and tells why the program's folder is
// unknown. Otherwise the package path is that folder joined with DOSSIER_INSTALLMAJ.
void JournalDuRun::Debut(const Resultat<std::string>& programme) {
    Noter(G::Information,
          "Début de la mise à jour " + std::string(constantes::NUM_MAJ) + " : programme " +
              (programme.ok() ? Cite(*programme) + ", paquet " +
                                    Cite(systeme_.Joindre(*programme, constantes::DOSSIER_INSTALLMAJ))
                              : "inconnu (" + Decrire(programme.erreur()) + ")") +
              ", partage " + Cite(constantes::PARTAGE));
}

void JournalDuRun::PartageOccupe() {
    Noter(G::Echec, "Fin anticipée : une autre mise à jour travaille sur ce partage ; rien n'a été touché");
}

// Only Avertissement: ReserverPartage calls this when the root could not be held but the version
// folder holds the share and the run goes on.
void JournalDuRun::PartageNonReserve(Erreur erreur) {
    Noter(G::Avertissement, "Partage non réservé : " + Decrire(erreur));
}

// Both reservation errors are told, the root's first, because the run stops only when neither way
// held the share.
void JournalDuRun::PartageIntenable(Erreur racine, Erreur dossierVersion) {
    Noter(G::Echec, "Fin anticipée : le partage ne peut être réservé ni par sa racine (" + Decrire(racine) +
                        ") ni par le dossier " + Cite(constantes::DOSSIER_VERSION) + " (" + Decrire(dossierVersion) +
                        ") ; rien n'a été touché");
}

// Avertissement, since the run goes on; only the file copies are given up.
void JournalDuRun::ListeurAbsent(Erreur erreur) {
    Noter(G::Avertissement, "Liste des dossiers impossible : " + Decrire(erreur) + " ; aucun fichier ne sera copié");
}

// Only ToutesAJour is Information; every other outcome, NonTermine included, is written as Echec.
void JournalDuRun::Fin(FinDuTraitement fin, double secondes) {
    LigneDeFin(fin == FinDuTraitement::ToutesAJour ? G::Information : G::Echec, IssueDuTraitement(fin), fin,
               secondes);
}

void JournalDuRun::FinAffichagePerdu(const PointAtteint& point, double secondes) {
    using Ou = PointAtteint::Ou;
    // Starts from the AffichagePerdu wording and adds where the run was.
    std::string issue = std::string(IssueDuTraitement(FinDuTraitement::AffichagePerdu)) + " ";
    switch (point.ou) {
        case Ou::AvantDebut: issue += "avant le début du traitement"; break;
        case Ou::AvantPartage: issue += "avant la réservation du partage"; break;
        case Ou::Base: issue += "à la base " + Nombre(point.base) + " " + Cite(bases_(point.base)) + ", " +
                                std::string(NomEtape(point.etape, point.fichier, point.fichiers));
            break;
        case Ou::Synthese: issue += "à la synthèse"; break;
        case Ou::FinAnticipee:
            issue += "au message de fin (" + std::string(IssueDuTraitement(point.fin)) + ")";
            break;
    }
    // These points come before the share was held, or are endings of the share guard, so no counts
    // are given; every other point reports the counts and the version file.
    if (point.ou == Ou::AvantDebut || point.ou == Ou::AvantPartage ||
        (point.ou == Ou::FinAnticipee &&
         (point.fin == FinDuTraitement::PartageOccupe || point.fin == FinDuTraitement::PartageNonReserve))) {
        issue += ", rien n'a été touché";
    } else {
        issue += ", " + Nombre(point.misesAJour) + " base(s) mise(s) à jour, " + Nombre(point.nonMisesAJour) +
                 " non mise(s) à jour";
        // At a base, the bases after it were never reached.
        if (point.ou == Ou::Base) issue += ", bases suivantes non traitées";
        // Three states: an empty optional when the refresh was not reached, otherwise true for
        // refreshed and false for not.
        issue += !point.versionRafraichie    ? ", fichier de version non touché"
                 : *point.versionRafraichie ? ", fichier de version rafraîchi"
                                            : ", fichier de version non rafraîchi";
    }
    // Always Echec, and the exit code is AffichagePerdu's whatever point.fin holds.
    LigneDeFin(G::Echec, issue, FinDuTraitement::AffichagePerdu, secondes);
}

void JournalDuRun::LigneDeFin(Gravite gravite, std::string_view issue, FinDuTraitement fin, double secondes) {
    char duree[32];
    // snprintf truncates to the buffer; for example, 12.3456 s gives "12.346", which becomes
    // "12,346" below.
    std::snprintf(duree, sizeof duree, "%.3f", secondes);
    std::string texte(duree);
    // French decimal comma.
    if (const auto point = texte.find('.'); point != std::string::npos) texte[point] = ',';
    std::string perdues;
    // Read when the last line is built, so it counts only the lines lost before it; zero adds
    // nothing.
    if (const int n = journal_.LignesPerdues(); n > 0) perdues = " ; " + Nombre(n) + " ligne(s) du journal perdue(s)";
    Noter(gravite, "Fin du traitement : " + std::string(issue) + " ; code de sortie " + Nombre(CodeSortie(fin)) +
                       " ; durée " + texte + " s" + perdues);
}

void JournalDuRun::ErreurInterne(std::string_view quoi) {
    // Echec, and quoi is quoted like any name, so its control characters show.
    Noter(G::Echec, "Erreur interne : " + Cite(quoi) + " ; le traitement s'arrête là");
}

void JournalDuRun::Connexion(std::string_view utilisateur, Erreur erreur, bool acceptee) {
    // Three outcomes. An error gives Avertissement with its description. No error with acceptee
    // gives "établie". No error without acceptee stays Information and tells that the component
    // answered false.
    Noter(erreur ? G::Avertissement : G::Information,
          "Connexion en tant que " + Cite(utilisateur) + " : " +
              (erreur ? "en échec : " + Decrire(erreur)
                      : std::string(acceptee ? "établie" : "refusée par le composant (réponse Faux)")));
}

void JournalDuRun::ListeIllisible(Erreur erreur) {
    Noter(G::Echec, Liste + " illisible : " + Decrire(erreur) + " ; aucune base lue");
}

// ligne is where reading failed, and gardees the entries kept before it.
void JournalDuRun::ListeInterrompue(int ligne, Erreur erreur, int gardees) {
    Noter(G::Echec, Liste + " : lecture en échec à la ligne " + Nombre(ligne) + " : " + Decrire(erreur) + " ; " +
                        Nombre(gardees) + " entrée(s) gardée(s)");
}

// An auDela of 0 drops the tail; for example, 3 gives ", et 3 base(s) au-delà de la Ne ligne",
// with N the value of NOMBRE_BASES.
void JournalDuRun::ListeLue(int entrees, std::size_t auDela) {
    Noter(G::Information, Liste + " lue : " + Nombre(entrees) + " entrée(s)" +
                              (auDela == 0 ? std::string()
                                           : ", et " + Nombre(auDela) + " base(s) au-delà de la " +
                                                 Nombre(constantes::NOMBRE_BASES) + "e ligne"));
}

void JournalDuRun::BaseOuverte(int i, Erreur erreur) {
    Noter(erreur ? G::Avertissement : G::Information,
          Base(i) + (erreur ? "ouverture en échec : " + Decrire(erreur) : std::string("ouverte")));
}

void JournalDuRun::IdentificationDemandee(int i, std::string_view nomPropose, Erreur nomDuCompte) {
    // Always Avertissement. nomPropose is the name offered to the operator, and a failed lookup of
    // the account's name is added when nomDuCompte tests true.
    Noter(G::Avertissement,
          Base(i) + "identification demandée à l'opérateur, nom proposé " + Cite(nomPropose) +
              (nomDuCompte ? " (nom du compte inconnu : " + Decrire(nomDuCompte) + ")" : std::string()));
}

void JournalDuRun::IdentificationAnnulee(int i) {
    // Early endings put "Fin anticipée : " before the base prefix, so the line starts with the
    // ending.
    Noter(G::Echec, "Fin anticipée : " + Base(i) + "identification annulée par l'opérateur");
}

void JournalDuRun::OuvertureRefusee(int i, Erreur erreur) {
    Noter(G::Echec, "Fin anticipée : " + Base(i) + "ouverture refusée (" + Decrire(erreur) +
                        ") ; les bases suivantes ne sont pas traitées");
}

void JournalDuRun::DossierObtenu(int i, std::string_view dossier, SourceDossier source) {
    // A folder from the operator says so; one from the server names which of the two demands gave
    // it.
    Noter(G::Information, Base(i) + "dossier " + Cite(dossier) +
                              (source == SourceDossier::Operateur
                                   ? std::string(" saisi par l'opérateur")
                                   : " donné par le serveur (" + std::string(LaDemande(source)) + ")"));
}

void JournalDuRun::DossierNonDonne(int i, SourceDossier demande, Erreur erreur) {
    // An erreur that tests false means the server answered without a folder, told as an empty
    // reply.
    Noter(G::Avertissement, Base(i) + "pas de dossier à la " + std::string(LaDemande(demande)) + " : " +
                                (erreur ? Decrire(erreur) : std::string("réponse vide")));
}

void JournalDuRun::AucunDossier(int i) {
    // Echec: both demands and the operator's prompt gave no folder, and the cycle stops at this
    // base.
    Noter(G::Echec, "Fin anticipée : " + Base(i) +
                        "aucun dossier, ni du serveur ni de l'opérateur ; les bases suivantes ne sont pas traitées");
}

void JournalDuRun::ProgrammeInconnu(int i, Erreur erreur) {
    Noter(G::Avertissement, Base(i) + "aucun fichier copié, dossier du programme inconnu : " + Decrire(erreur));
}

void JournalDuRun::PaquetIllisible(int i, std::string_view paquet, Erreur erreur) {
    Noter(G::Avertissement,
          Base(i) + "aucun fichier copié, paquet " + Cite(paquet) + " illisible : " + Decrire(erreur));
}

// fichiers is the count announced before any copy starts; destination is where the files go.
void JournalDuRun::PaquetACopier(int i, std::string_view paquet, std::size_t fichiers,
                                 std::string_view destination) {
    Noter(G::Information, Base(i) + "paquet " + Cite(paquet) + " : " + Nombre(fichiers) +
                              " fichier(s) à copier dans " + Cite(destination));
}

// The failing file and every file after it in the package are left uncopied.
void JournalDuRun::CopieNonLancee(int i, std::string_view fichier, Erreur erreur) {
    Noter(G::Avertissement, Base(i) + "copie de " + Cite(fichier) +
                                " impossible à lancer, fichiers suivants non copiés : " + Decrire(erreur));
}

void JournalDuRun::CopieNonSuivie(int i, std::string_view fichier, Erreur erreur) {
    Noter(G::Avertissement, Base(i) + "copie de " + Cite(fichier) + " non suivie : " + Decrire(erreur));
}

// With no issue, the copy ran but its outcome was not observed, so the line is Information. A
// failed issue gives Avertissement; any other issue means the file was copied.
void JournalDuRun::FichierCopie(int i, std::string_view fichier, std::optional<Erreur> issue) {
    if (!issue)
        Noter(G::Information, Base(i) + "copie de " + Cite(fichier) + " terminée, issue inconnue");
    else if (issue->echec())
        Noter(G::Avertissement, Base(i) + "fichier " + Cite(fichier) + " non copié : " + Decrire(*issue));
    else
        Noter(G::Information, Base(i) + "fichier " + Cite(fichier) + " copié");
}

void JournalDuRun::DemandeMaj(int i, Erreur erreur) {
    Noter(erreur ? G::Avertissement : G::Information,
          Base(i) + (erreur ? "demande de mise à jour en échec : " + Decrire(erreur)
                            : std::string("demande de mise à jour acceptée par le serveur")));
}

void JournalDuRun::FichierMarqueurInouvrable(int i, Erreur erreur) {
    Noter(G::Avertissement, Base(i) + "fichier " + Cite(constantes::FICHIER_MARQUEUR) +
                                " de la base impossible à ouvrir : " + Decrire(erreur));
}

void JournalDuRun::Marqueur(int i, std::string_view cle, Erreur lecture) {
    // The shared head of the three outcome lines below.
    const std::string marqueur = Base(i) + "marqueur " + Cite(cle) + " ";
    // Only DBA_E_RECORD_MISSING reads as an absent marker. Any other failed read is told as
    // unreadable; both are Avertissement.
    if (!lecture.echec())
        Noter(G::Information, marqueur + "présent");
    else if (lecture == dba::DBA_E_RECORD_MISSING)
        Noter(G::Avertissement, marqueur + "absent : " + Decrire(lecture));
    else
        Noter(G::Avertissement, marqueur + "illisible : " + Decrire(lecture));
}

void JournalDuRun::Verdict(int i, bool miseAJour) {
    Noter(miseAJour ? G::Information : G::Avertissement, Base(i) + (miseAJour ? "mise à jour" : "non mise à jour"));
}

// j is the skipped base, and entreeVide the position of the empty entry that ended the cycle.
void JournalDuRun::BaseApresEntreeVide(int j, int entreeVide) {
    Noter(G::Avertissement, Base(j) + "non traitée, après l'entrée vide de la position " + Nombre(entreeVide) +
                                " ; non mise à jour");
}

// No position is given: a base past the list's last position has none, so it is named only.
void JournalDuRun::BaseAuDela(std::string_view nom) {
    Noter(G::Avertissement, "Base " + Cite(nom) + " : non traitée, au-delà de la " +
                                Nombre(constantes::NOMBRE_BASES) + "e ligne de la liste ; non mise à jour");
}

// ligne is the over-long line of the list that this name came after.
void JournalDuRun::BaseApresLigneTropLongue(std::string_view nom, int ligne) {
    Noter(G::Avertissement, "Base " + Cite(nom) + " : non traitée, après la ligne " + Nombre(ligne) +
                                " de la liste, trop longue ; non mise à jour");
}

// nombre counts bases with no name to quote: those on an over-long line, or those beyond the
// NOMBRE_MAX_BASES_SUIVANTES names kept.
void JournalDuRun::BasesNonNommees(int nombre) {
    Noter(G::Avertissement, Nombre(nombre) + " autre(s) base(s) de la liste non traitée(s) ni nommée(s) (sur une "
                                             "ligne trop longue, ou au-delà des " +
                                Nombre(constantes::NOMBRE_MAX_BASES_SUIVANTES) + " noms gardés) ; non mise(s) à jour");
}

// Avertissement as soon as one base was not updated.
void JournalDuRun::Synthese(int miseAJour, int nonMiseAJour) {
    Noter(nonMiseAJour > 0 ? G::Avertissement : G::Information,
          "Synthèse : " + Nombre(miseAJour) + " base(s) mise(s) à jour, " + Nombre(nonMiseAJour) +
              " non mise(s) à jour");
}

void JournalDuRun::DossierVersionAbsent(Erreur erreur) {
    Noter(G::Avertissement, "Dossier " + Cite(constantes::DOSSIER_VERSION) + " ni trouvé ni créé : " + Decrire(erreur));
}

// pourquoi picks the reason's text; erreur is the failing operation's error.
void JournalDuRun::VersionLaisseeTelleQuelle(VersionLaissee pourquoi, Erreur erreur) {
    Noter(G::Avertissement, Version + " non rafraîchi, " + std::string(PourquoiLaissee(pourquoi)) + " : " +
                                Decrire(erreur));
}

// octets is the file's size, compared with TAILLE_MAX_VERSION; both print in decimal.
void JournalDuRun::VersionTropGrande(std::uint64_t octets) {
    Noter(G::Avertissement, Version + " non rafraîchi, trop grand (" + std::to_string(octets) +
                                " octets, au-delà de " + std::to_string(constantes::TAILLE_MAX_VERSION) +
                                "), laissé tel quel");
}

// Information: the version file's only success line.
void JournalDuRun::VersionRafraichie() { Noter(G::Information, Version + " rafraîchi"); }

}  // namespace maj
