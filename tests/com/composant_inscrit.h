#pragma once
// The stand-in component registered in the test's Wine prefix, as the real
// component is on a server: by the system's 32-bit regsvr32.

#include <string>

namespace maj::test {

// Registers the stand-in's COM server (MAJ_COMPOSANT_DLL) once per test
// program; an empty text when done, otherwise what went wrong.
std::string InscrireComposant();

// Runs a command line and waits for its end: its exit code, or -1 when it
// could not be started.
long Executer(const std::wstring& ligne);

}  // namespace maj::test
