#pragma once
// The progress window, owner of the update run. Loading it starts the run;
// the run closes it at every end, which ends the program. Its operations are
// defined with the subsystem they belong to (run/, dba/, actions/, files/).

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/erreur.h"
#include "dba/composant.h"
#include "platform/systeme.h"
#include "run/fin_du_traitement.h"
#include "run/journal.h"
#include "run/journal_du_run.h"
#include "run/traitement_maj.h"
#include "ui/avancement.h"
#include "ui/fenetres.h"
#include "ui/frm_connexion.h"

namespace maj {

class Frm_MAJ {
public:
    // The journal is fixed for the whole run, as the other seams are; a run
    // given none keeps no journal.
    Frm_MAJ(Systeme& systeme, dba::Activation& activation, Fenetres& fenetres, Variable& variable,
            Journal& journal = Journal::Muet())
        : systeme_(systeme), activation_(activation), fenetres_(fenetres), variable_(variable),
          journal_(journal, activation, systeme, W_Bases) {}

    void Form_Load();

    Resultat<std::string> GetUser();
    // Awaits a started copy until it has ended, serving the windows meanwhile.
    Erreur ShellAndWait(CopieLancee& Path);
    Erreur Recup_Base();
    // Resume mode: every step is tried; the result is the first failure, if any.
    Erreur Initialisation();
    Erreur Initialisation2();
    Erreur Desinitialisation();
    // `i`: the position of the base in the list, for the journal; outside
    // the base cycle, none.
    Erreur CopieInstallMAJ(const std::string& W_CheminBase, int i = JournalDuRun::HorsCycle);
    Erreur ExecutionMAJ();
    Erreur GestionMAJ(int i = JournalDuRun::HorsCycle);

    // The operator's display went away while the run served the windows, and
    // the process ends there: the toolkit ends it from inside its own event
    // processing, so that the run's steps never return. Ends the run at the
    // point it reached, without a window call: the version file refreshed
    // only if every listed base was processed (the summary reached), the
    // connection torn down, the journal's last line telling where the run was
    // and what it had done. The process's end lets the share go. Returns the
    // exit status; once the run has ended, only its status, nothing done.
    int AffichagePerdu();

    FinDuTraitement Fin() const { return fin_; }
    const ListeBases& Bases() const { return W_Bases; }
    const std::vector<std::string>& BasesSuivantes() const { return W_BasesSuivantes; }

    std::shared_ptr<dba::CClient> MyClient;
    std::shared_ptr<dba::CDatabase> MyDatabase;
    bool G_Bool = false;
    std::shared_ptr<dba::CDynArray> W_Params;

    // Captions and layout, in twips (1440 to the inch).
    static constexpr std::string_view Caption = "Mise à niveau";
    static constexpr int Gauche = 7830, Haut = 6525, LargeurClient = 3075, HauteurClient = 1545;
    static constexpr std::string_view Label1 = "Mise à niveau en cours...";
    static constexpr int GaucheLabel1 = 480, HautLabel1 = 600, LargeurLabel1 = 2190, HauteurLabel1 = 240;
    static constexpr std::string_view PoliceLabel1 = "MS Sans Serif";
    static constexpr double TaillePoliceLabel1 = 9.75;
    // Beneath Label1, within the client area: the progress bar, then one line
    // of status (left, top, width, height).
    using Place = Frm_Connexion::Place;
    static constexpr Place PlaceBarre{120, 930, 2835, 210};
    static constexpr Place PlaceEtat{120, 1230, 2835, 240};
    static constexpr std::string_view PoliceEtat = "MS Sans Serif";
    static constexpr double TaillePoliceEtat = 8.25;

private:
    void TraitementMAJ();
    Erreur VerifRepertoire(const std::string& path);
    void VerifFichier(const std::string& path);

    // Steps of the run, in resume mode; those returning false ended the run.
    bool ReserverPartage();
    bool TerminerAvantTout(std::string_view message, FinDuTraitement fin);
    // The listed bases the cycle did not reach, from position i on, each told.
    std::vector<std::string> BasesNonAtteintes(int i);
    bool OuvrirBase(int i);
    bool ResoudreChemin(int i);
    Resultat<std::shared_ptr<dba::CDynArray>> DemanderQui();
    void RafraichirVersion();
    void TerminerTot(std::string_view message);
    // Tells the front end that base i is at this step; for the copy, at file
    // `fichier` of `fichiers`. Outside the base cycle, nothing.
    void Avancer(int i, Etape etape, std::size_t fichier = 0, std::size_t fichiers = 0);

    std::shared_ptr<dba::CDynArray> NouveauDynArray();

    ListeBases W_Bases;
    // The names listed after the 30th line, never processed.
    std::vector<std::string> W_BasesSuivantes;
    // The first line of the first 30 too long for a base name (0: none), and
    // the names listed after it there, never processed.
    int W_LigneTropLongue = 0;
    std::vector<std::string> W_BasesApresLigneTropLongue;
    // The bases listed and never processed that are not named: over-long
    // lines, and names beyond the bound of those kept.
    int W_NombreBasesNonNommees = 0;
    std::int32_t W_Statut = 0;
    std::shared_ptr<dba::CDynArray> W_Resultat;
    std::string W_Chemin;
    std::string W_Lecteur;

    Systeme& systeme_;
    dba::Activation& activation_;
    Fenetres& fenetres_;
    Variable& variable_;
    JournalDuRun journal_;
    // How the run ends; an early ending is set before its message is shown.
    FinDuTraitement fin_ = FinDuTraitement::NonTermine;
    // Where the run is, for an ending from outside its steps (AffichagePerdu).
    std::chrono::steady_clock::time_point debut_;
    bool demarre_ = false;           // Form_Load has started the run
    bool termine_ = false;           // the run has ended: its journal has its last line
    bool partageTenu_ = false;       // the share is held: the run may touch it
    bool syntheseAtteinte_ = false;  // every listed base processed, the summary due
    int misesAJour_ = 0;             // the bases processed and updated (at the summary, its figures)
    int nonMisesAJour_ = 0;
    // Once the version file refresh has run: whether it refreshed the file.
    std::optional<bool> versionRafraichie_;
    // The last step told, whose copy figures the steps after the copy keep.
    Avancement avancement_;
};

// The program's start, on every platform and front end: loads the progress
// window, whose load runs the update and closes it at the end, and gives the
// exit status of how the run ended.
int ChargerFrmMAJ(Systeme& systeme, dba::Activation& activation, Fenetres& fenetres, Variable& variable,
                  Journal& journal);

// A call through a reference that may hold no object fails as such a call
// does: with ERR_OBJET_ABSENT.
template <class Objet, class Appel>
auto Appeler(const std::shared_ptr<Objet>& objet, Appel appel) -> decltype(appel(*objet)) {
    if (!objet) return ERR_OBJET_ABSENT;
    return appel(*objet);
}

}  // namespace maj
