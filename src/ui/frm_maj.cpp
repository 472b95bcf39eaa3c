#include "ui/frm_maj.h"

#include <chrono>
#include <exception>

namespace maj {

void Frm_MAJ::Form_Load() {
    const auto debut = std::chrono::steady_clock::now();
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
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    journal_.Fin(fin_, duree.count());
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
