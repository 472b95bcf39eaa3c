#pragma once
// Frm_Connexion on Windows: a modal dialog owned by Frm_MAJ, laid out from
// the dialog's twips. Enter is "&Ok" and Escape "A&nnuler" from either box;
// the close box calls no handler, so that it changes nothing.

#include <windows.h>

#include "ui/frm_connexion.h"

namespace maj::win32 {

// Identifiers of the dialog's controls; the two buttons are the dialog
// manager's own OK and Cancel, so that Enter and Escape press them.
enum IdentifiantConnexion : int {
    ID_CMD_OK = IDOK,
    ID_CMD_ANNULER = IDCANCEL,
    ID_ETQ_UTILISATEUR = 100,
    ID_TXT_UTILISATEUR,
    ID_ETQ_MOTPASSE,
    ID_TXT_MOTPASSE,
};

// Shows the dialog until one of its buttons or its close box closes it. False
// when the system could not make it: nobody can be asked.
[[nodiscard]] bool AfficherConnexion(Frm_Connexion& dialogue, HWND proprietaire);

}  // namespace maj::win32
