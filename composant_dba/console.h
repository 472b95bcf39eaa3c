#pragma once
// What dba_admin asks of the system's console and command line, one
// implementation per platform (console_posix.cpp, console_win32.cpp). Texts
// are UTF-8.

#include <string>
#include <vector>

namespace composant_dba::console {

// The program's arguments, as UTF-8 texts.
std::vector<std::string> Arguments(int argc, char** argv);

// Whether standard input is the operator's terminal.
bool EntreeTerminal();

// Standard input's typed characters are not shown while it lives (on a
// terminal only).
class SansEcho {
public:
    SansEcho();
    SansEcho(const SansEcho&) = delete;
    SansEcho& operator=(const SansEcho&) = delete;
    ~SansEcho();

private:
    bool actif_ = false;
    unsigned long ancien_[16] = {};
};

// One line of standard input without its line end; false at its end or on
// a read failure (`fin` tells which).
bool LireLigne(std::string& ligne, bool& fin);

// The absolute form of a folder typed on the command line, as the text of
// the native path it names.
std::string DossierAbsolu(const std::string& argument);

}  // namespace composant_dba::console
