#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "console.h"
#include "platform/win32/sortie_windows.h"
#include "platform/win32/texte_large.h"

namespace composant_dba::console {
namespace {

HANDLE Entree() { return ::GetStdHandle(STD_INPUT_HANDLE); }

bool EstConsole(HANDLE poignee) {
    DWORD mode = 0;
    return ::GetConsoleMode(poignee, &mode) != 0;
}

// What the tool writes to a console is shown through the console's UTF-16
// output, readable whatever its code page; files and pipes get the bytes.
struct SortiesLisibles {
    maj::win32::SortieWindows sortie{::GetStdHandle(STD_OUTPUT_HANDLE)};
    maj::win32::SortieWindows erreur{::GetStdHandle(STD_ERROR_HANDLE)};
    std::streambuf* avantSortie = std::cout.rdbuf();
    std::streambuf* avantErreur = std::cerr.rdbuf();
    SortiesLisibles() {
        if (sortie.Console()) std::cout.rdbuf(&sortie);
        if (erreur.Console()) std::cerr.rdbuf(&erreur);
    }
    // The streams outlive this object: they get their own buffers back.
    ~SortiesLisibles() {
        std::cout.flush();
        std::cout.rdbuf(avantSortie);
        std::cerr.rdbuf(avantErreur);
    }
} sortiesLisibles;

}  // namespace

// The command line in UTF-16, so that a name outside the ANSI code page
// reaches the program whole.
std::vector<std::string> Arguments(int, char**) {
    std::vector<std::string> arguments;
    int nombre = 0;
    LPWSTR* large = ::CommandLineToArgvW(::GetCommandLineW(), &nombre);
    if (!large) return arguments;
    for (int k = 1; k < nombre; ++k) arguments.push_back(maj::win32::Etroit(large[k]));
    ::LocalFree(large);
    return arguments;
}

bool EntreeTerminal() { return EstConsole(Entree()); }

SansEcho::SansEcho() {
    DWORD mode = 0;
    if (!::GetConsoleMode(Entree(), &mode)) return;
    ancien_[0] = mode;
    actif_ = ::SetConsoleMode(Entree(), mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
}

SansEcho::~SansEcho() {
    if (actif_) ::SetConsoleMode(Entree(), static_cast<DWORD>(ancien_[0]));
}

bool LireLigne(std::string& ligne, bool& fin) {
    ligne.clear();
    fin = false;
    if (!EntreeTerminal()) {
        // Redirected input is taken as UTF-8 bytes, whole: no byte ends it
        // early as text mode's Ctrl-Z would.
        static const int binaire = _setmode(_fileno(stdin), _O_BINARY);
        static_cast<void>(binaire);
        const bool lu = static_cast<bool>(std::getline(std::cin, ligne));
        fin = !lu && std::cin.eof();
        if (lu && !ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        return lu;
    }
    // The console gives UTF-16, whatever its code page.
    std::wstring large;
    for (;;) {
        wchar_t c = 0;
        DWORD lus = 0;
        if (!::ReadConsoleW(Entree(), &c, 1, &lus, nullptr)) return false;
        if (lus == 0) {
            fin = large.empty();
            break;
        }
        if (c == L'\n') break;
        if (c != L'\r') large.push_back(c);
    }
    ligne = maj::win32::Etroit(large);
    return !fin;
}

std::string DossierAbsolu(const std::string& argument) {
    const std::wstring large = maj::win32::Large(argument);
    const DWORD taille = ::GetFullPathNameW(large.c_str(), 0, nullptr, nullptr);
    if (taille == 0) return argument;
    std::wstring absolu(taille, L'\0');
    const DWORD ecrits = ::GetFullPathNameW(large.c_str(), taille, absolu.data(), nullptr);
    if (ecrits == 0 || ecrits >= taille) return argument;
    absolu.resize(ecrits);
    return maj::win32::Etroit(absolu);
}

}  // namespace composant_dba::console
