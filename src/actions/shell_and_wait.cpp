// The runner's wait: awaits a started copy, serving the windows at every
// pass of at most 100 ms so that they stay responsive.

#include <chrono>

#include "ui/frm_maj.h"

namespace maj {

namespace {
constexpr std::chrono::milliseconds PasAttente{100};
}

Erreur Frm_MAJ::ShellAndWait(CopieLancee& Path) {
    for (;;) {
        auto termine = Path.EstTermine();
        fenetres_.TraiterEvenements();
        // Only an observed end stops the wait: a failed observation is tried
        // again at the next pass.
        if (termine.ok() && *termine) return Succes;
        // The wait wakes as soon as the copy ends; a failed wait only
        // shortens this pass.
        absorbee(Path.Attendre(PasAttente));
    }
}

}  // namespace maj
