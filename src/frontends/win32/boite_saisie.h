#pragma once
// The folder prompt on Windows: a modal dialog owned by Frm_MAJ, with the
// prompt, one empty entry field, OK and Annuler. OK (or Enter) gives what was
// typed; Annuler, Escape and the close box give "".

#include <windows.h>

#include <optional>
#include <string>

namespace maj::win32 {

enum IdentifiantSaisie : int {
    ID_SAISIE_OK = IDOK,
    ID_SAISIE_ANNULER = IDCANCEL,
    ID_SAISIE_INVITE = 200,
    ID_SAISIE_TEXTE,
};

// The answer, or nothing when the system could not make the dialog: nobody
// can be asked.
std::optional<std::string> SaisirTexte(const std::string& invite, const std::string& titre, HWND proprietaire);

}  // namespace maj::win32
