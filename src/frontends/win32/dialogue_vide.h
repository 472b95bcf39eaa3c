#pragma once
// The modal dialogs of this front end are made by the system's dialog manager
// (so that Tab, Enter, Escape and the access keys behave as in every dialog)
// from an empty template: their controls are then placed in pixels, from
// twips, when the dialog starts, rather than in the template's dialog units.

#include <windows.h>

#include <string>
#include <string_view>

namespace maj::win32 {

// The dialogs' font, the one their places in twips were laid out with.
inline constexpr wchar_t PoliceDialogues[] = L"MS Sans Serif";
inline constexpr WORD TaillePoliceDialogues = 8;

// Shows an empty dialog with this caption modally, owned by `proprietaire`;
// `procedure` receives `parametre` with WM_INITDIALOG. The result of
// EndDialog, or -1 when the system could not make the dialog.
INT_PTR DialogueModal(std::wstring_view titre, HWND proprietaire, DLGPROC procedure, LPARAM parametre);

// A child control of the dialog at its place, in the dialog's font.
HWND Controle(HWND dialogue, const wchar_t* classe, const std::wstring& texte, DWORD style, int identifiant,
              const RECT& place);

// The control's text, whole, as UTF-8.
std::string TexteControle(HWND controle);

}  // namespace maj::win32
