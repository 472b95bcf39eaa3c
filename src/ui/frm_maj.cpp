#include "ui/frm_maj.h"

#include <chrono>
#include <exception>

namespace maj {

void Frm_MAJ::Form_Load() {
    debut_ = std::chrono::steady_clock::now();
    demarre_ = true;
    // The last resort: a failure the program did not expect (memory
    // exhausted) ends the run with its own journal line and exit status,
    // never by the runtime's abort without the journal's end.
    try {
        TraitementMAJ();
    } catch (const std::exception& exception) {
        journal_.ErreurInterne(exception.what());
        fin_ = FinDuTraitement::ErreurInterne;
    } catch (...) {
        journal_.ErreurInterne("exception inconnue");
        fin_ = FinDuTraitement::ErreurInterne;
    }
    termine_ = true;
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut_;
    journal_.Fin(fin_, duree.count());
}

int Frm_MAJ::AffichagePerdu() {
    if (termine_) return CodeSortie(fin_);
    termine_ = true;
    using Ou = PointAtteint::Ou;
    PointAtteint point;
    if (!demarre_) {
        point.ou = Ou::AvantDebut;
    } else if (fin_ != FinDuTraitement::NonTermine) {
        point.ou = Ou::FinAnticipee;
        point.fin = fin_;
    } else if (syntheseAtteinte_) {
        point.ou = Ou::Synthese;
    } else if (!partageTenu_) {
        point.ou = Ou::AvantPartage;
    } else {
        point.ou = Ou::Base;
        point.base = avancement_.base;
        point.etape = avancement_.etape;
        point.fichier = avancement_.fichier;
        point.fichiers = avancement_.fichiers;
    }
    // Nothing may leave this call: it runs while the process is ending.
    try {
        // The run's own rule: a run that processed the whole list refreshes
        // the version file, whether or not the operator saw the summary.
        if (point.ou == Ou::Synthese && !versionRafraichie_) RafraichirVersion();
        if (partageTenu_) absorbee(Desinitialisation());
    } catch (const std::exception& exception) {
        journal_.ErreurInterne(exception.what());
    } catch (...) {
        journal_.ErreurInterne("exception inconnue");
    }
    point.misesAJour = misesAJour_;
    point.nonMisesAJour = nonMisesAJour_;
    point.versionRafraichie = versionRafraichie_;
    fin_ = FinDuTraitement::AffichagePerdu;
    const std::chrono::duration<double> duree =
        demarre_ ? std::chrono::steady_clock::now() - debut_ : std::chrono::steady_clock::duration::zero();
    journal_.FinAffichagePerdu(point, duree.count());
    return CodeSortie(fin_);
}

int ChargerFrmMAJ(Systeme& systeme, dba::Activation& activation, Fenetres& fenetres, Variable& variable,
                  Journal& journal) {
    Frm_MAJ frm(systeme, activation, fenetres, variable, journal);
    frm.Form_Load();
    return CodeSortie(frm.Fin());
}

// Stop mode: when the platform cannot tell the user's name, the call fails.
Resultat<std::string> Frm_MAJ::GetUser() { return systeme_.NomUtilisateur(); }

void Frm_MAJ::Avancer(int i, Etape etape, std::size_t fichier, std::size_t fichiers) {
    if (i < 1 || i > constantes::NOMBRE_BASES) return;
    // The cycle goes through position 1 and each entry after it up to the
    // first empty one.
    int bases = 1;
    while (bases < constantes::NOMBRE_BASES && !W_Bases(bases + 1).empty()) ++bases;
    Avancement avancement{i, bases, W_Bases(i), etape, fichier, fichiers};
    if ((etape == Etape::DemandeMaj || etape == Etape::Verification) && avancement_.base == i) {
        avancement.fichier = avancement_.fichier;
        avancement.fichiers = avancement_.fichiers;
    }
    avancement_ = avancement;
    fenetres_.Progression(avancement_);
}

std::shared_ptr<dba::CDynArray> Frm_MAJ::NouveauDynArray() {
    auto tableau = activation_.CreerDynArray(dba::CLSID_DYNARRAY);
    return tableau.ok() ? *tableau : nullptr;
}

}  // namespace maj
