#include "frontends/win32/dialogue_vide.h"

#include <cstring>
#include <vector>

#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

void Ajouter(std::vector<WORD>& modele, std::wstring_view texte) {
    modele.insert(modele.end(), texte.begin(), texte.end());
    modele.push_back(0);
}

}  // namespace

INT_PTR DialogueModal(std::wstring_view titre, HWND proprietaire, DLGPROC procedure, LPARAM parametre) {
    // DLGTEMPLATE, then the menu, the class, the caption and the font, as
    // WORDs; no control. A fixed single border: caption and close box, no
    // sizing frame, no dialog frame.
    DLGTEMPLATE entete{};
    entete.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    std::vector<WORD> modele(sizeof entete / sizeof(WORD));
    std::memcpy(modele.data(), &entete, sizeof entete);
    modele.push_back(0);  // no menu
    modele.push_back(0);  // the dialog class
    Ajouter(modele, titre);
    modele.push_back(TaillePoliceDialogues);
    Ajouter(modele, PoliceDialogues);
    // The template is read as DWORD-aligned memory.
    std::vector<DWORD> aligne((modele.size() + 1) / 2);
    std::memcpy(aligne.data(), modele.data(), modele.size() * sizeof(WORD));
    return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(aligne.data()),
                                     proprietaire, procedure, parametre);
}

HWND Controle(HWND dialogue, const wchar_t* classe, const std::wstring& texte, DWORD style, int identifiant,
              const RECT& place) {
    const HWND controle = ::CreateWindowExW(
        std::wstring_view(classe) == L"EDIT" ? WS_EX_CLIENTEDGE : 0, classe, texte.c_str(), WS_CHILD | WS_VISIBLE | style,
        place.left, place.top, place.right - place.left, place.bottom - place.top, dialogue,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(identifiant)), ::GetModuleHandleW(nullptr), nullptr);
    if (controle) ::SendMessageW(controle, WM_SETFONT, ::SendMessageW(dialogue, WM_GETFONT, 0, 0), FALSE);
    return controle;
}

std::string TexteControle(HWND controle) {
    std::wstring texte(static_cast<std::size_t>(::GetWindowTextLengthW(controle)) + 1, L'\0');
    texte.resize(static_cast<std::size_t>(::GetWindowTextW(controle, texte.data(), static_cast<int>(texte.size()))));
    std::string resultat = Etroit(texte);
    ::SecureZeroMemory(texte.data(), texte.size() * sizeof(wchar_t));
    return resultat;
}

}  // namespace maj::win32
