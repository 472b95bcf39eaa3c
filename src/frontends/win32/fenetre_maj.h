#pragma once
// Frm_MAJ on Windows: a top-level window placed and sized from its twips,
// with Label1 in its own font. It is shown for the whole run and closes only
// when the run closes it: its close box (and Alt+F4) is refused while the run
// works, since the run must finish its base and its tear-down. Beneath
// Label1, the system's progress bar and one line of status tell where the
// run is.

#include <windows.h>

#include <memory>

#include "ui/avancement.h"

namespace maj::win32 {

// The controls beneath Label1, found by their identifiers.
enum IdentifiantFrmMAJ : int {
    ID_BARRE = 300,
    ID_ETAT,
};

class FenetreMAJ {
public:
    // Nothing when the system gives no window: nobody can be asked.
    static std::unique_ptr<FenetreMAJ> Creer();
    ~FenetreMAJ();
    FenetreMAJ(const FenetreMAJ&) = delete;
    FenetreMAJ& operator=(const FenetreMAJ&) = delete;

    // The window while it is open, nothing once closed.
    HWND Poignee() const { return fenetre_; }
    HWND Label1() const { return label1_; }

    void Afficher();
    // The window's own pointer, over its client area.
    void PointeurPropre(bool sablier) { sablier_ = sablier; }
    bool SablierPropre() const { return sablier_; }
    // Shows where the run is, painted at once: the run may not serve the
    // window again before its next step. Input stays pending.
    void Montrer(const Avancement& avancement);
    // The run has ended: the window closes, and may.
    void Fermer();

private:
    FenetreMAJ() = default;
    static LRESULT CALLBACK Procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l);

    HWND fenetre_ = nullptr;
    HWND label1_ = nullptr;
    HWND barre_ = nullptr;
    HWND etat_ = nullptr;
    HFONT police_ = nullptr;
    HFONT policeEtat_ = nullptr;
    bool sablier_ = false;
    bool fermetureAutorisee_ = false;
};

}  // namespace maj::win32
