/*
 * Turns the screen's measures into window geometry: its logical resolution, a window's outer size
 * from its client size, and the corner that centres a window on a screen's work area.
 */
#include "frontends/win32/geometrie.h"

namespace maj::win32 {

Resolution ResolutionEcran() {
    Resolution resolution;
    if (const HDC ecran = ::GetDC(nullptr)) {
        // At 96 per inch, 1440 twips give (1440*96+720)/1440 = 96 pixels; without a screen context
        // the defaults of 96 stay.
        resolution.x = ::GetDeviceCaps(ecran, LOGPIXELSX);
        resolution.y = ::GetDeviceCaps(ecran, LOGPIXELSY);
        ::ReleaseDC(nullptr, ecran);
    }
    return resolution;
}

SIZE TailleFenetre(int largeurClient, int hauteurClient, DWORD style, DWORD styleEtendu) {
    RECT cadre{0, 0, largeurClient, hauteurClient};
    ::AdjustWindowRectEx(&cadre, style, FALSE, styleEtendu);
    return SIZE{cadre.right - cadre.left, cadre.bottom - cadre.top};
}

POINT CentreEcran(SIZE taille, HWND voisine) {
    RECT zone{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO ecran{};
    ecran.cbSize = sizeof ecran;
    const HMONITOR moniteur = ::MonitorFromWindow(voisine, MONITOR_DEFAULTTOPRIMARY);
    if (moniteur && ::GetMonitorInfoW(moniteur, &ecran)) zone = ecran.rcWork;
    // A work area 0 to 1920 wide and a window 400 wide give 0+(1920-400)/2 = 760; a window larger
    // than the area gets a negative offset.
    return POINT{zone.left + (zone.right - zone.left - taille.cx) / 2,
                 zone.top + (zone.bottom - zone.top - taille.cy) / 2};
}

}  // namespace maj::win32
