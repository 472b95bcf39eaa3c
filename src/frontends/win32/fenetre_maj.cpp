#include "frontends/win32/fenetre_maj.h"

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
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    classe.lpszClassName = Classe;
    return ::RegisterClassW(&classe) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// "MS Sans Serif" at its size in points; where the font is absent, the
// system substitutes a sans serif of its own.
HFONT PoliceLabel1(int pointsParPouce) {
    LOGFONTW police{};
    police.lfHeight = -static_cast<LONG>((Frm_MAJ::TaillePoliceLabel1 * pointsParPouce) / 72.0 + 0.5);
    police.lfWeight = FW_NORMAL;
    police.lfCharSet = DEFAULT_CHARSET;
    police.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    const std::wstring nom = Large(Frm_MAJ::PoliceLabel1);
    nom.copy(police.lfFaceName, LF_FACESIZE - 1);
    return ::CreateFontIndirectW(&police);
}

}  // namespace

std::unique_ptr<FenetreMAJ> FenetreMAJ::Creer() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!ClasseInscrite(instance, Procedure)) return nullptr;
    std::unique_ptr<FenetreMAJ> fenetre(new FenetreMAJ);

    const Resolution r = ResolutionEcran();
    // Placed at its position; the size is that of its client area.
    const SIZE taille = TailleFenetre(EnPixels(Frm_MAJ::LargeurClient, r.x), EnPixels(Frm_MAJ::HauteurClient, r.y),
                                      Style, 0);
    fenetre->fenetre_ = ::CreateWindowExW(0, Classe, Large(Frm_MAJ::Caption).c_str(), Style,
                                          EnPixels(Frm_MAJ::Gauche, r.x), EnPixels(Frm_MAJ::Haut, r.y), taille.cx,
                                          taille.cy, nullptr, nullptr, instance, fenetre.get());
    if (!fenetre->fenetre_) return nullptr;

    // Label1, sized to its text.
    const std::wstring texte = Large(Frm_MAJ::Label1);
    fenetre->police_ = PoliceLabel1(r.y);
    SIZE mesure{};
    if (const HDC dc = ::GetDC(fenetre->fenetre_)) {
        const HGDIOBJ ancienne = ::SelectObject(dc, fenetre->police_);
        ::GetTextExtentPoint32W(dc, texte.c_str(), static_cast<int>(texte.size()), &mesure);
        ::SelectObject(dc, ancienne);
        ::ReleaseDC(fenetre->fenetre_, dc);
    }
    fenetre->label1_ = ::CreateWindowExW(0, L"STATIC", texte.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                         EnPixels(Frm_MAJ::GaucheLabel1, r.x), EnPixels(Frm_MAJ::HautLabel1, r.y),
                                         mesure.cx, mesure.cy, fenetre->fenetre_, nullptr, instance, nullptr);
    if (fenetre->label1_) ::SendMessageW(fenetre->label1_, WM_SETFONT, reinterpret_cast<WPARAM>(fenetre->police_), FALSE);
    return fenetre;
}

FenetreMAJ::~FenetreMAJ() {
    Fermer();
    if (police_) ::DeleteObject(police_);
}

void FenetreMAJ::Afficher() {
    ::ShowWindow(fenetre_, SW_SHOWNORMAL);
    ::UpdateWindow(fenetre_);
}

void FenetreMAJ::Fermer() {
    if (!fenetre_) return;
    fermetureAutorisee_ = true;
    ::DestroyWindow(fenetre_);
}

LRESULT CALLBACK FenetreMAJ::Procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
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
                if (soi->sablier_ && LOWORD(l) == HTCLIENT) {
                    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
                    return TRUE;
                }
                break;
            case WM_NCDESTROY:
                soi->fenetre_ = nullptr;
                soi->label1_ = nullptr;
                ::SetWindowLongPtrW(fenetre, GWLP_USERDATA, 0);
                break;
            default:
                break;
        }
    }
    return ::DefWindowProcW(fenetre, message, w, l);
}

}  // namespace maj::win32
