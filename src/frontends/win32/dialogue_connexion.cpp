#include "frontends/win32/dialogue_connexion.h"

#include <algorithm>
#include <string>

#include "commun/secret.h"
#include "frontends/win32/dialogue_vide.h"
#include "frontends/win32/geometrie.h"
#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

// Selection positions are counted in characters; the edit box counts UTF-16
// units.
WPARAM PositionUtf16(const std::wstring& texte, std::size_t caracteres) {
    std::size_t position = 0;
    for (std::size_t n = 0; n < caracteres && position < texte.size(); ++n)
        position += IS_HIGH_SURROGATE(texte[position]) && position + 1 < texte.size() ? 2 : 1;
    return position;
}

// A label at its place. The widths of the dialog's table were measured with
// "MS Sans Serif"; where the font the system gives is wider, the label grows
// towards its text box instead of cutting its text.
void Etiquette(HWND fenetre, std::string_view texte, int identifiant, const Frm_Connexion::Place& place,
               const Frm_Connexion::Place& placeZone, Resolution resolution) {
    const std::wstring large = Large(texte);
    RECT zone = EnPixels(place, resolution);
    const HWND etiquette = Controle(fenetre, L"STATIC", large, SS_LEFT | SS_NOPREFIX, identifiant, zone);
    if (!etiquette) return;
    SIZE taille{};
    if (const HDC dc = ::GetDC(etiquette)) {
        const HGDIOBJ ancienne = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(etiquette, WM_GETFONT, 0, 0)));
        ::GetTextExtentPoint32W(dc, large.c_str(), static_cast<int>(large.size()), &taille);
        ::SelectObject(dc, ancienne);
        ::ReleaseDC(etiquette, dc);
    }
    const LONG disponible = EnPixels(placeZone, resolution).left - zone.left;
    const LONG largeur = std::max(zone.right - zone.left, std::min(taille.cx, disponible));
    ::SetWindowPos(etiquette, nullptr, 0, 0, largeur, zone.bottom - zone.top, SWP_NOMOVE | SWP_NOZORDER);
}

void Preparer(HWND fenetre, Frm_Connexion& dialogue) {
    const Resolution resolution = ResolutionEcran();
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(fenetre, GWL_STYLE));
    const DWORD etendu = static_cast<DWORD>(::GetWindowLongW(fenetre, GWL_EXSTYLE));
    const SIZE taille = TailleFenetre(EnPixels(Frm_Connexion::LargeurClient, resolution.x),
                                      EnPixels(Frm_Connexion::HauteurClient, resolution.y), style, etendu);
    // Centred on the screen, whichever window owns it.
    const POINT coin = CentreEcran(taille, ::GetWindow(fenetre, GW_OWNER));
    ::SetWindowPos(fenetre, nullptr, coin.x, coin.y, taille.cx, taille.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    // Created in the tab order: the labels take no focus.
    Etiquette(fenetre, Frm_Connexion::Etq_Utilisateur, ID_ETQ_UTILISATEUR, Frm_Connexion::PlaceEtq_Utilisateur,
              Frm_Connexion::PlaceTxt_Utilisateur, resolution);
    const std::wstring nom = Large(dialogue.Txt_Utilisateur.Text);
    const HWND utilisateur = Controle(fenetre, L"EDIT", nom, WS_TABSTOP | ES_AUTOHSCROLL, ID_TXT_UTILISATEUR,
                                      EnPixels(Frm_Connexion::PlaceTxt_Utilisateur, resolution));
    Etiquette(fenetre, Frm_Connexion::Etq_MotPasse, ID_ETQ_MOTPASSE, Frm_Connexion::PlaceEtq_MotPasse,
              Frm_Connexion::PlaceTxt_MotPasse, resolution);
    const HWND motPasse = Controle(fenetre, L"EDIT", Large(dialogue.Txt_MotPasse.Text),
                                   WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, ID_TXT_MOTPASSE,
                                   EnPixels(Frm_Connexion::PlaceTxt_MotPasse, resolution));
    // The dialog's own character, whatever the system's default.
    if (motPasse) ::SendMessageW(motPasse, EM_SETPASSWORDCHAR, Frm_Connexion::PasswordChar, 0);
    Controle(fenetre, L"BUTTON", Large(Frm_Connexion::Cmd_Ok), WS_TABSTOP | BS_DEFPUSHBUTTON, ID_CMD_OK,
             EnPixels(Frm_Connexion::PlaceCmd_Ok, resolution));
    Controle(fenetre, L"BUTTON", Large(Frm_Connexion::Cmd_Annuler), WS_TABSTOP | BS_PUSHBUTTON, ID_CMD_ANNULER,
             EnPixels(Frm_Connexion::PlaceCmd_Annuler, resolution));
    ::SendMessageW(fenetre, DM_SETDEFID, ID_CMD_OK, 0);

    if (utilisateur) {
        ::SetFocus(utilisateur);
        const WPARAM debut = PositionUtf16(nom, dialogue.Txt_Utilisateur.SelStart);
        const LPARAM fin = static_cast<LPARAM>(
            PositionUtf16(nom, dialogue.Txt_Utilisateur.SelStart + dialogue.Txt_Utilisateur.SelLength));
        ::SendMessageW(utilisateur, EM_SETSEL, debut, fin);
    }
}

// The password box's text, converted by our own loop into `cible`: the
// system's conversion would leave its own copies behind. The box's UTF-16
// text is wiped once read.
void LireMotPasse(HWND boite, std::string& cible) {
    std::wstring texte(static_cast<std::size_t>(::GetWindowTextLengthW(boite)) + 1, L'\0');
    const int lus = ::GetWindowTextW(boite, texte.data(), static_cast<int>(texte.size()));
    Utf8DepuisUtf16Secret(cible, texte.data(), static_cast<std::size_t>(std::max(lus, 0)));
    ::SecureZeroMemory(texte.data(), texte.size() * sizeof(wchar_t));
}

void Valider(HWND fenetre, Frm_Connexion& dialogue) {
    dialogue.Txt_Utilisateur.Text = TexteControle(::GetDlgItem(fenetre, ID_TXT_UTILISATEUR));
    LireMotPasse(::GetDlgItem(fenetre, ID_TXT_MOTPASSE), dialogue.Txt_MotPasse.Text);
    dialogue.Cmd_Ok_Click();
    if (dialogue.Ferme()) ::EndDialog(fenetre, IDOK);
}

struct Affichage {
    Frm_Connexion& dialogue;
    bool montre = false;
};

INT_PTR CALLBACK Procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
    auto* affichage = reinterpret_cast<Affichage*>(::GetWindowLongPtrW(fenetre, DWLP_USER));
    Frm_Connexion* dialogue = affichage ? &affichage->dialogue : nullptr;
    switch (message) {
        case WM_INITDIALOG:
            affichage = reinterpret_cast<Affichage*>(l);
            ::SetWindowLongPtrW(fenetre, DWLP_USER, l);
            affichage->montre = true;
            Preparer(fenetre, affichage->dialogue);
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (!dialogue) return FALSE;
            // Enter and the "&Ok" button; Escape and the "A&nnuler" button.
            if (LOWORD(w) == ID_CMD_OK) {
                Valider(fenetre, *dialogue);
                return TRUE;
            }
            if (LOWORD(w) == ID_CMD_ANNULER) {
                dialogue->Cmd_Annuler_Click();
                if (dialogue->Ferme()) ::EndDialog(fenetre, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            // The close box: no handler, no variable changed.
            ::EndDialog(fenetre, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

bool AfficherConnexion(Frm_Connexion& dialogue, HWND proprietaire) {
    Affichage affichage{dialogue, false};
    const INT_PTR fin = DialogueModal(Large(Frm_Connexion::Caption), proprietaire, Procedure,
                                      reinterpret_cast<LPARAM>(&affichage));
    return fin != -1 && affichage.montre;
}

}  // namespace maj::win32
