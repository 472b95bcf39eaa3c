#pragma once
// The progress window Frm_MAJ on the desktop: shown for the whole run, it
// closes only when the run closes it; its close box is refused while the run
// works, since the run must finish its base and its tear-down. Beneath
// Label1, a progress bar and one line of status tell where the run is.

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "ui/avancement.h"

namespace maj::qt {

class FenetreMAJ : public QWidget {
public:
    FenetreMAJ();

    // The run has ended: the window may close.
    void AutoriserFermeture() { fermetureAutorisee_ = true; }
    // Shows where the run is, painted at once: the run may not serve the
    // window again before its next step.
    void Montrer(const Avancement& avancement);

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    QLabel* label1_;
    QProgressBar* barre_;
    QLabel* etat_;
    bool fermetureAutorisee_ = false;
};

}  // namespace maj::qt
