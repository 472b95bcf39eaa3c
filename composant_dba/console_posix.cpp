/*
 * Gives dba_admin its POSIX console: arguments pass through as the bytes the system gives, echo is
 * turned off by saving and later restoring the terminal's termios settings, lines come from
 * std::cin, and folders are made absolute before being turned into text.
 */
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "console.h"
#include "natif.h"

namespace composant_dba::console {

// SansEcho keeps the saved termios in an array declared without termios.h, and this stops the
// build if the structure would not fit there.
static_assert(sizeof(termios) <= sizeof(unsigned long[16]));

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

bool EntreeTerminal() { return ::isatty(STDIN_FILENO) == 1; }

SansEcho::SansEcho() {
    termios ancien{};
    // On a pipe or a file, or if the settings cannot be read, actif_ stays false and the
    // destructor restores nothing.
    if (!EntreeTerminal() || ::tcgetattr(STDIN_FILENO, &ancien) != 0) return;
    std::memcpy(ancien_, &ancien, sizeof ancien);
    termios sansEcho = ancien;
    sansEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also drops input typed before the change, so nothing typed while echo was on is
    // read as the password.
    actif_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sansEcho) == 0;
}

SansEcho::~SansEcho() {
    if (!actif_) return;
    termios ancien{};
    std::memcpy(&ancien, ancien_, sizeof ancien);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &ancien);
}

bool LireLigne(std::string& ligne, bool& fin) {
    const bool lu = static_cast<bool>(std::getline(std::cin, ligne));
    fin = !lu && std::cin.eof();
    // A line ending in CRLF loses its carriage return, so a password read from such a file matches
    // the same one typed.
    if (lu && !ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    return lu;
}

// Folders are native paths, turned into the text the program's code page
// makes of them.
std::string DossierAbsolu(const std::string& argument) {
    return natif::TexteDeChemin(std::filesystem::absolute(argument).lexically_normal().string());
}

}  // namespace composant_dba::console
