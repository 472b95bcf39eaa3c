#pragma once
// The windows' places are given in twips, 1440 to the inch; the screen's
// logical resolution turns them into pixels.

#include <windows.h>

#include "ui/frm_connexion.h"

namespace maj::win32 {

inline int EnPixels(int twips, int pointsParPouce) { return (twips * pointsParPouce + 720) / 1440; }

// The screen's logical resolution, horizontally and vertically.
struct Resolution {
    int x = 96, y = 96;
};
Resolution ResolutionEcran();

inline RECT EnPixels(const Frm_Connexion::Place& place, Resolution resolution) {
    const int gauche = EnPixels(place.gauche, resolution.x), haut = EnPixels(place.haut, resolution.y);
    return RECT{gauche, haut, gauche + EnPixels(place.largeur, resolution.x),
                haut + EnPixels(place.hauteur, resolution.y)};
}

// The outer size of a window whose client area has this size.
SIZE TailleFenetre(int largeurClient, int hauteurClient, DWORD style, DWORD styleEtendu);

// The top-left corner that centres a window of this size on the work area of
// the screen that holds `voisine` (the primary screen without it).
POINT CentreEcran(SIZE taille, HWND voisine);

}  // namespace maj::win32
