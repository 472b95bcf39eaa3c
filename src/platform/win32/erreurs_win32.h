#pragma once
// The system's error codes (GetLastError) as the program's errors, and the
// system's own texts for them.

#include <string>

#include "commun/erreur.h"

namespace maj::win32 {

// The program's error number for a system error code, which it carries.
Erreur DepuisCodeWin32(unsigned long code);

// The system's text for an error code, in UTF-8, without its line end; ""
// when the system has none.
std::string TexteErreurWindows(unsigned long code);

}  // namespace maj::win32
