#include "frontends/qt/affichage_perdu.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "run/fin_du_traitement.h"
#include "ui/frm_maj.h"

namespace maj::qt {
namespace {

enum class Etat {
    Inactif,    // the program ends by itself
    Surveille,  // no run yet: the toolkit's end is left to run its course
    EnCours,    // a run: the toolkit's end is the display's loss
    Termine,    // the run is over: the process ends with its status
};

// Constant-initialised and never destroyed: the handler may run after every
// other static object of the program has gone.
std::atomic<Etat> etat{Etat::Inactif};
std::atomic<Frm_MAJ*> traitement{nullptr};
std::atomic<int> codeDuTraitement{0};
// Written before the run is published (EnCours), read after it is seen.
std::thread::id filDuTraitement;
bool gestionnaireInscrit = false;  // touched on the run's thread only

// Runs inside exit(). Registered once the run is about to serve the windows,
// so that it runs before the end-of-process work registered earlier (the
// program's and the toolkit's static objects made before the run).
void FinDuProcessus() {
    const Etat vu = etat.exchange(Etat::Inactif);
    if (vu == Etat::Inactif || vu == Etat::Surveille) return;
    int code = vu == Etat::Termine ? codeDuTraitement.load() : CodeSortie(FinDuTraitement::AffichagePerdu);
    // The run is ended only from its own thread, where it is waiting on the
    // windows: from another thread it is at work and cannot be touched, and
    // the process only ends with the status.
    if (vu == Etat::EnCours && std::this_thread::get_id() == filDuTraitement) {
        try {
            code = traitement.load()->AffichagePerdu();
        } catch (...) {
            // Absorbed: the status stays that of the display's loss.
        }
    }
    // Nothing more of the toolkit, nor of the end of the process: what it
    // would destroy serves nobody now, and the files are closed by the system.
    ::_exit(code);
}

}  // namespace

SurveillanceAffichage::SurveillanceAffichage() { etat.store(Etat::Surveille); }

SurveillanceAffichage::~SurveillanceAffichage() {
    etat.store(Etat::Inactif);
    traitement.store(nullptr);
}

SurveillanceAffichage::Suivi::Suivi(Frm_MAJ& frm) : frm_(frm) {
    if (etat.load() != Etat::Surveille) return;
    // Where the C library refuses the handler, a loss ends the process as the
    // toolkit ends it.
    if (!gestionnaireInscrit) gestionnaireInscrit = std::atexit(FinDuProcessus) == 0;
    filDuTraitement = std::this_thread::get_id();
    traitement.store(&frm_);
    etat.store(Etat::EnCours);
}

SurveillanceAffichage::Suivi::~Suivi() {
    Etat enCours = Etat::EnCours;
    codeDuTraitement.store(CodeSortie(frm_.Fin()));
    if (etat.compare_exchange_strong(enCours, Etat::Termine)) traitement.store(nullptr);
}

}  // namespace maj::qt
