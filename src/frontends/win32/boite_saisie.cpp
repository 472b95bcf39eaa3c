/*
 * Runs the Windows folder prompt as a modal dialog. SaisirTexte passes an Affichage through
 * DialogueModal to Procedure, which keeps it in the dialog's user data from WM_INITDIALOG on.
 * Procedure then lays the controls out with Preparer and, on OK, stores the entry field's text in
 * the Affichage. Preparer measures the prompt at its fixed width, so a long or multi-line prompt
 * pushes the entry field down, and sizes the window from the field's bottom.
 */
#include "frontends/win32/boite_saisie.h"

#include <algorithm>

#include "frontends/win32/dialogue_vide.h"
#include "frontends/win32/geometrie.h"
#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

// Places in twips: the prompt on the left with the buttons beside it, the
// entry field below, across the box.
constexpr int LargeurClient = 6000, Marge = 180;
// 180 + 4380 ends the prompt at 4560, a margin short of the buttons at 4740; 4740 + 1080 + 180
// makes the 6000 of the client width.
constexpr int LargeurInvite = 4380;
constexpr int GaucheBoutons = 4740, LargeurBouton = 1080, HauteurBouton = 375, EcartBoutons = 45;
constexpr int HauteurSaisie = 315;

// invite refers to the string in SaisirTexte, which outlives the modal dialog; montre records that
// WM_INITDIALOG ran.
struct Affichage {
    const std::wstring& invite;
    std::string reponse;
    bool montre = false;
};

// Each edge is converted on its own, horizontal ones with r.x and vertical ones with r.y.
RECT Place(int gauche, int haut, int largeur, int hauteur, Resolution r) {
    return RECT{EnPixels(gauche, r.x), EnPixels(haut, r.y), EnPixels(gauche + largeur, r.x),
                EnPixels(haut + hauteur, r.y)};
}

void Preparer(HWND fenetre, const std::wstring& invite) {
    const Resolution r = ResolutionEcran();
    // The prompt holds a base name read from the share: plain text, no
    // access key, broken where it says and where it is too long.
    RECT zoneInvite = Place(Marge, Marge, LargeurInvite, HauteurBouton, r);
    const HWND libelle = Controle(fenetre, L"STATIC", invite, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
                                  ID_SAISIE_INVITE, zoneInvite);
    if (libelle) {
        if (const HDC dc = ::GetDC(libelle)) {
            const HGDIOBJ ancienne =
                ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(libelle, WM_GETFONT, 0, 0)));
            // With DT_CALCRECT, DrawTextW draws nothing and sets mesure.bottom to the height the
            // prompt needs at that width.
            RECT mesure{0, 0, zoneInvite.right - zoneInvite.left, 0};
            ::DrawTextW(dc, invite.c_str(), static_cast<int>(invite.size()), &mesure,
                        DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
            ::SelectObject(dc, ancienne);
            ::ReleaseDC(libelle, dc);
            // The prompt only grows: a one-line prompt keeps the height of a button.
            zoneInvite.bottom = std::max(zoneInvite.bottom, zoneInvite.top + mesure.bottom);
        }
        ::SetWindowPos(libelle, nullptr, 0, 0, zoneInvite.right - zoneInvite.left,
                       zoneInvite.bottom - zoneInvite.top, SWP_NOMOVE | SWP_NOZORDER);
    }

    const RECT zoneOk = Place(GaucheBoutons, Marge, LargeurBouton, HauteurBouton, r);
    const RECT zoneAnnuler = Place(GaucheBoutons, Marge + HauteurBouton + EcartBoutons, LargeurBouton, HauteurBouton, r);
    // The Annuler button ends at 180 + 375 + 45 + 375 = 975 twips, so under a one-line prompt the
    // field starts about 1155 twips down.
    const int hautSaisie = std::max(zoneInvite.bottom, zoneAnnuler.bottom) + EnPixels(Marge, r.y);
    const int largeurClient = EnPixels(LargeurClient, r.x);
    const RECT zoneSaisie{EnPixels(Marge, r.x), hautSaisie, largeurClient - EnPixels(Marge, r.x),
                          hautSaisie + EnPixels(HauteurSaisie, r.y)};
    const HWND saisie = Controle(fenetre, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, ID_SAISIE_TEXTE, zoneSaisie);
    Controle(fenetre, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, ID_SAISIE_OK, zoneOk);
    Controle(fenetre, L"BUTTON", L"Annuler", WS_TABSTOP | BS_PUSHBUTTON, ID_SAISIE_ANNULER, zoneAnnuler);
    ::SendMessageW(fenetre, DM_SETDEFID, ID_SAISIE_OK, 0);

    // The client ends a margin below the field; TailleFenetre turns that client size into the
    // window's outer size from its styles.
    const SIZE taille = TailleFenetre(largeurClient, zoneSaisie.bottom + EnPixels(Marge, r.y),
                                      static_cast<DWORD>(::GetWindowLongW(fenetre, GWL_STYLE)),
                                      static_cast<DWORD>(::GetWindowLongW(fenetre, GWL_EXSTYLE)));
    const POINT coin = CentreEcran(taille, ::GetWindow(fenetre, GW_OWNER));
    ::SetWindowPos(fenetre, nullptr, coin.x, coin.y, taille.cx, taille.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (saisie) ::SetFocus(saisie);
}

INT_PTR CALLBACK Procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
    // Before WM_INITDIALOG the user data is null, hence the check under WM_COMMAND.
    auto* affichage = reinterpret_cast<Affichage*>(::GetWindowLongPtrW(fenetre, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            affichage = reinterpret_cast<Affichage*>(l);
            ::SetWindowLongPtrW(fenetre, DWLP_USER, l);
            affichage->montre = true;
            Preparer(fenetre, affichage->invite);
            // Returning TRUE would let the dialog manager move the focus from the field to a
            // control of its choosing.
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (!affichage) return FALSE;
            if (LOWORD(w) == ID_SAISIE_OK) {
                affichage->reponse = TexteControle(::GetDlgItem(fenetre, ID_SAISIE_TEXTE));
                ::EndDialog(fenetre, IDOK);
                return TRUE;
            }
            // Annuler, Escape, and the close box (which the dialog manager
            // turns into Cancel): no answer.
            if (LOWORD(w) == ID_SAISIE_ANNULER) {
                affichage->reponse.clear();
                ::EndDialog(fenetre, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::optional<std::string> SaisirTexte(const std::string& invite, const std::string& titre, HWND proprietaire) {
    const std::wstring texteInvite = Large(invite);
    Affichage affichage{texteInvite, {}, false};
    const INT_PTR fin =
        DialogueModal(Large(titre), proprietaire, Procedure, reinterpret_cast<LPARAM>(&affichage));
    // A dialog that failed or never reached WM_INITDIALOG gives nothing; a cancelled one gives the
    // empty reponse.
    if (fin == -1 || !affichage.montre) return std::nullopt;
    return affichage.reponse;
}

}  // namespace maj::win32
