#pragma once
// The folder listing through the system's "Scripting.FileSystemObject",
// called late-bound: GetFolder, its Files, each file's Path.

#include <memory>

#include "commun/erreur.h"
#include "platform/systeme.h"

namespace maj::win32 {

// Fails with the creation's error number when the object cannot be made.
// The thread must have entered COM (ComInitialise).
Resultat<std::unique_ptr<ListeurDossiers>> CreerListeurFso();

}  // namespace maj::win32
