#pragma once
// The journal of one run: one method per event of the run, each writing its
// one line, so that every sentence of the journal is in this object and can
// be read in one place, as the operator's texts are in run/messages.h.
//
// It owns how a line is told: the base prefix ("Base 2 « B » : "), the
// quoting of names and paths, with their control characters made visible
// (so that no name read from the share can forge a line, whatever the sink),
// and the description of an error (its number, its name, the component's and
// the system's own texts). A password never reaches it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commun/erreur.h"
#include "dba/composant.h"
#include "platform/systeme.h"
#include "run/fin_du_traitement.h"
#include "run/journal.h"
#include "run/traitement_maj.h"
#include "ui/avancement.h"

namespace maj {

// Where a base's folder came from.
enum class SourceDossier { PremiereDemande, DeuxiemeDemande, Operateur };

// Why the version file was left as it was.
enum class VersionLaissee { Inouvrable, LongueurIllisible, LectureEnEchec, ReecritureEnEchec };

// Where a run was when the operator's display went away, and what it had done.
struct PointAtteint {
    enum class Ou {
        AvantDebut,     // the run had not started: nothing was touched
        AvantPartage,   // the share was not yet held: nothing was touched
        Base,           // at base `base`, at step `etape` (file `fichier` of `fichiers` of its copy)
        Synthese,       // every listed base processed, at the summary
        FinAnticipee,   // at the message of the early ending `fin`
    };
    Ou ou = Ou::AvantDebut;
    int base = 0;
    Etape etape = Etape::Ouverture;
    std::size_t fichier = 0;
    std::size_t fichiers = 0;
    FinDuTraitement fin = FinDuTraitement::NonTermine;
    int misesAJour = 0;     // bases processed and updated
    int nonMisesAJour = 0;  // bases processed and not updated
    // The version file: nothing when the run did not reach its refresh,
    // else whether it was refreshed.
    std::optional<bool> versionRafraichie;
};

class JournalDuRun {
public:
    // Position 0 (outside the base cycle) and positions past the list have no
    // base prefix.
    static constexpr int HorsCycle = 0;

    // `bases` names each base by its position; the component and the system
    // give the texts of the errors they return.
    JournalDuRun(Journal& journal, dba::Activation& activation, const Systeme& systeme, const ListeBases& bases)
        : journal_(journal), activation_(activation), systeme_(systeme), bases_(bases) {}

    // The run's start and end.
    void Debut(const Resultat<std::string>& programme);
    void PartageOccupe();
    void PartageNonReserve(Erreur erreur);
    void PartageIntenable(Erreur racine, Erreur dossierVersion);
    void ListeurAbsent(Erreur erreur);
    // A failure the program did not expect stopped the run (`quoi`: what it says of itself).
    void ErreurInterne(std::string_view quoi);
    void Fin(FinDuTraitement fin, double secondes);
    // The run's last line when the operator's display went away: where the
    // run was and what it had done.
    void FinAffichagePerdu(const PointAtteint& point, double secondes);

    // The connection.
    void Connexion(std::string_view utilisateur, Erreur erreur, bool acceptee);

    // The base list.
    void ListeIllisible(Erreur erreur);
    void ListeInterrompue(int ligne, Erreur erreur, int gardees);
    void ListeLue(int entrees, std::size_t auDela);

    // Base i: its opening and the login retry.
    void BaseOuverte(int i, Erreur erreur);
    void IdentificationDemandee(int i, std::string_view nomPropose, Erreur nomDuCompte);
    void IdentificationAnnulee(int i);
    void OuvertureRefusee(int i, Erreur erreur);

    // Base i: its folder.
    void DossierObtenu(int i, std::string_view dossier, SourceDossier source);
    void DossierNonDonne(int i, SourceDossier demande, Erreur erreur);
    void AucunDossier(int i);

    // Base i: the copy of the package.
    void ProgrammeInconnu(int i, Erreur erreur);
    void PaquetIllisible(int i, std::string_view paquet, Erreur erreur);
    void PaquetACopier(int i, std::string_view paquet, std::size_t fichiers, std::string_view destination);
    void CopieNonLancee(int i, std::string_view fichier, Erreur erreur);
    void CopieNonSuivie(int i, std::string_view fichier, Erreur erreur);
    // The copy's outcome; none where the platform does not observe it.
    void FichierCopie(int i, std::string_view fichier, std::optional<Erreur> issue);

    // Base i: the update request, the completion marker and the verdict.
    void DemandeMaj(int i, Erreur erreur);
    void FichierMarqueurInouvrable(int i, Erreur erreur);
    void Marqueur(int i, std::string_view cle, Erreur lecture);
    void Verdict(int i, bool miseAJour);

    // Listed bases the cycle did not reach.
    void BaseApresEntreeVide(int j, int entreeVide);
    void BaseApresLigneTropLongue(std::string_view nom, int ligne);
    void BaseAuDela(std::string_view nom);
    void BasesNonNommees(int nombre);
    void Synthese(int miseAJour, int nonMiseAJour);

    // The version file.
    void DossierVersionAbsent(Erreur erreur);
    void VersionLaisseeTelleQuelle(VersionLaissee pourquoi, Erreur erreur);
    void VersionTropGrande(std::uint64_t octets);
    void VersionRafraichie();

    // An error as the journal tells it: its number, its name, and the
    // component's or the system's own text.
    std::string Decrire(Erreur erreur) const;

private:
    void Noter(Gravite gravite, const std::string& evenement) { journal_.Noter(gravite, evenement); }
    // "Base i « nom » : ", "" outside the cycle.
    std::string Base(int i) const;
    // "Fin du traitement : <issue> ; code de sortie N ; durée S s", and the lines lost.
    void LigneDeFin(Gravite gravite, std::string_view issue, FinDuTraitement fin, double secondes);

    Journal& journal_;
    dba::Activation& activation_;
    const Systeme& systeme_;
    const ListeBases& bases_;
};

}  // namespace maj
