/*
 * Builds Frm_MAJ as a native window: it registers the window class, creates the top-level window
 * at its twips converted to pixels, then adds Label1 measured in its own font, a progress bar and
 * a one-line status. Creer hands the object's address to the system as the creation parameter, and
 * Procedure keeps it in the window's user data. Procedure uses it to refuse the close box until
 * Fermer allows closing, to show the hourglass over the client area while sablier_ is set, and to
 * clear the handles when the window is destroyed. The destructor closes the window before it
 * deletes the fonts the controls still use.
 */
#include "frontends/win32/fenetre_maj.h"

#include <commctrl.h>

#include <string_view>

#include "frontends/win32/geometrie.h"
#include "platform/win32/texte_large.h"
#include "ui/frm_maj.h"

namespace maj::win32 {
namespace {

constexpr wchar_t Classe[] = L"MajServeur.Frm_MAJ";
// A main window's border, as the platform gives it.
constexpr DWORD Style = WS_OVERLAPPEDWINDOW;

bool ClasseInscrite(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSW classe{};
    classe.lpfnWndProc = procedure;
    classe.hInstance = instance;
    classe.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // The system-colour convention: the colour index plus one, so the client area is painted in
    // the button face colour.
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    classe.lpszClassName = Classe;
    // A class already registered counts as success, so a second Creer in the same process can
    // still make its window.
    return ::RegisterClassW(&classe) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A font at its size in points; where it is absent, the system substitutes
// a sans serif of its own.
HFONT Police(std::string_view nomPolice, double points, int pointsParPouce) {
    LOGFONTW police{};
    // A negative height asks for the character height rather than the cell height; 8 points at 96
    // per inch give 8*96/72 = 10.67, plus 0.5, truncated to 11, so -11.
    police.lfHeight = -static_cast<LONG>((points * pointsParPouce) / 72.0 + 0.5);
    police.lfWeight = FW_NORMAL;
    police.lfCharSet = DEFAULT_CHARSET;
    police.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    const std::wstring nom = Large(nomPolice);
    // At most LF_FACESIZE-1 units are copied, so the zeroed structure keeps its terminator; a
    // longer name is cut.
    nom.copy(police.lfFaceName, LF_FACESIZE - 1);
    return ::CreateFontIndirectW(&police);
}

HWND Controle(const wchar_t* classe, int identifiant, DWORD style, const RECT& place, HWND parent,
              HINSTANCE instance) {
    return ::CreateWindowExW(0, classe, L"", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(identifiant)), instance, nullptr);
}

}  // namespace

std::unique_ptr<FenetreMAJ> FenetreMAJ::Creer() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!ClasseInscrite(instance, Procedure)) return nullptr;
    // Allocated before the window exists, so that its address can go as lpCreateParams below.
    std::unique_ptr<FenetreMAJ> fenetre(new FenetreMAJ);

    const Resolution r = ResolutionEcran();
    // Placed at its position; the size is that of its client area.
    const SIZE taille = TailleFenetre(EnPixels(Frm_MAJ::LargeurClient, r.x), EnPixels(Frm_MAJ::HauteurClient, r.y),
                                      Style, 0);
    fenetre->fenetre_ = ::CreateWindowExW(0, Classe, Large(Frm_MAJ::Caption).c_str(), Style,
                                          EnPixels(Frm_MAJ::Gauche, r.x), EnPixels(Frm_MAJ::Haut, r.y), taille.cx,
                                          taille.cy, nullptr, nullptr, instance, fenetre.get());
    // The unique_ptr deletes the object here; its destructor's Fermer finds no window and returns
    // at once.
    if (!fenetre->fenetre_) return nullptr;

    // Label1, sized to its text.
    const std::wstring texte = Large(Frm_MAJ::Label1);
    fenetre->police_ = Police(Frm_MAJ::PoliceLabel1, Frm_MAJ::TaillePoliceLabel1, r.y);
    SIZE mesure{};
    // Without a device context the measure stays 0 by 0 and Label1 is created with no size.
    if (const HDC dc = ::GetDC(fenetre->fenetre_)) {
        const HGDIOBJ ancienne = ::SelectObject(dc, fenetre->police_);
        ::GetTextExtentPoint32W(dc, texte.c_str(), static_cast<int>(texte.size()), &mesure);
        ::SelectObject(dc, ancienne);
        ::ReleaseDC(fenetre->fenetre_, dc);
    }
    fenetre->label1_ = ::CreateWindowExW(0, L"STATIC", texte.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                         EnPixels(Frm_MAJ::GaucheLabel1, r.x), EnPixels(Frm_MAJ::HautLabel1, r.y),
                                         mesure.cx, mesure.cy, fenetre->fenetre_, nullptr, instance, nullptr);
    // FALSE asks for no repaint, since the window is not shown yet.
    if (fenetre->label1_) ::SendMessageW(fenetre->label1_, WM_SETFONT, reinterpret_cast<WPARAM>(fenetre->police_), FALSE);

    // The system's progress bar, and the status on one line: what does not
    // fit is cut at its end, where the base's name is. Absorbed: where the
    // system gives no bar, the status still tells where the run is.
    INITCOMMONCONTROLSEX controles{sizeof controles, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controles);
    fenetre->barre_ =
        Controle(PROGRESS_CLASSW, ID_BARRE, 0, EnPixels(Frm_MAJ::PlaceBarre, r), fenetre->fenetre_, instance);
    // The bar runs from 0 to EchelleAvancement; Montrer sets its position from PositionAvancement.
    if (fenetre->barre_) ::SendMessageW(fenetre->barre_, PBM_SETRANGE32, 0, EchelleAvancement);
    fenetre->etat_ = Controle(L"STATIC", ID_ETAT, SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX,
                              EnPixels(Frm_MAJ::PlaceEtat, r), fenetre->fenetre_, instance);
    fenetre->policeEtat_ = Police(Frm_MAJ::PoliceEtat, Frm_MAJ::TaillePoliceEtat, r.y);
    if (fenetre->etat_)
        ::SendMessageW(fenetre->etat_, WM_SETFONT, reinterpret_cast<WPARAM>(fenetre->policeEtat_), FALSE);
    return fenetre;
}

void FenetreMAJ::Montrer(const Avancement& avancement) {
    // The child handles are cleared together with fenetre_ at WM_NCDESTROY, so none of them is
    // used after closing.
    if (!fenetre_) return;
    ::SendMessageW(barre_, PBM_SETPOS, static_cast<WPARAM>(PositionAvancement(avancement)), 0);
    ::SetWindowTextW(etat_, Large(TexteAvancement(avancement)).c_str());
    ::RedrawWindow(fenetre_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

FenetreMAJ::~FenetreMAJ() {
    // The window and its controls are destroyed first, then the fonts they were given.
    Fermer();
    if (police_) ::DeleteObject(police_);
    if (policeEtat_) ::DeleteObject(policeEtat_);
}

void FenetreMAJ::Afficher() {
    ::ShowWindow(fenetre_, SW_SHOWNORMAL);
    ::UpdateWindow(fenetre_);
}

void FenetreMAJ::Fermer() {
    if (!fenetre_) return;
    // Setting the flag first means a WM_CLOSE that arrives from here on is no longer refused;
    // WM_NCDESTROY then clears fenetre_, so a second Fermer does nothing.
    fermetureAutorisee_ = true;
    ::DestroyWindow(fenetre_);
}

LRESULT CALLBACK FenetreMAJ::Procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
    // Messages sent before WM_NCCREATE find no pointer and go straight to the default procedure.
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(fenetre, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    auto* soi = reinterpret_cast<FenetreMAJ*>(::GetWindowLongPtrW(fenetre, GWLP_USERDATA));
    if (soi) {
        switch (message) {
            case WM_CLOSE:
                // Refused while the run works; the run closes the window.
                if (!soi->fermetureAutorisee_) return 0;
                break;
            case WM_SETCURSOR:
                // Only over the client area: over the caption and borders the default pointers
                // stay.
                if (soi->sablier_ && LOWORD(l) == HTCLIENT) {
                    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
                    // TRUE stops the default handling, which would otherwise set the class's
                    // arrow.
                    return TRUE;
                }
                break;
            case WM_NCDESTROY:
                soi->fenetre_ = nullptr;
                soi->label1_ = nullptr;
                soi->barre_ = nullptr;
                soi->etat_ = nullptr;
                ::SetWindowLongPtrW(fenetre, GWLP_USERDATA, 0);
                break;
            default:
                break;
        }
    }
    return ::DefWindowProcW(fenetre, message, w, l);
}

}  // namespace maj::win32
