// Processes on Win32. A command is started from its argument vector, each
// argument quoted so that the program receives it whole, in a console window
// of its own shown minimized. The process handle is held until the end, so
// the process cannot be mistaken for another; its end is awaited on that
// handle, which wakes the wait the moment the process ends, whatever its exit
// code (a program may well end with the code that means "still running").

#include <chrono>
#include <optional>

#include "platform/win32/erreurs_win32.h"
#include "platform/win32/fichiers_natifs.h"
#include "platform/win32/systeme_win32.h"
#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

class ProcessusWin32 : public ProcessusLance {
public:
    explicit ProcessusWin32(HANDLE processus) : processus_(processus) {}

    Resultat<bool> EstTermine() override {
        switch (::WaitForSingleObject(processus_.get(), 0)) {
            case WAIT_OBJECT_0: return true;
            case WAIT_TIMEOUT: return false;
            default: return DepuisCodeWin32(::GetLastError());
        }
    }

    // Wakes when the process ends; window messages arriving meanwhile do not
    // cut the wait short nor make it start again (its end is a fixed time).
    Erreur Attendre(std::chrono::milliseconds delai) override {
        using Horloge = std::chrono::steady_clock;
        const auto fin = Horloge::now() + delai;
        const HANDLE poignees[] = {processus_.get()};
        for (;;) {
            const auto reste = std::chrono::ceil<std::chrono::milliseconds>(fin - Horloge::now());
            const DWORD attente = reste.count() > 0 ? static_cast<DWORD>(reste.count()) : 0;
            const DWORD r = ::MsgWaitForMultipleObjects(1, poignees, FALSE, attente, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0 || r == WAIT_TIMEOUT) return Succes;
            if (r == WAIT_FAILED) return DepuisCodeWin32(::GetLastError());
            if (attente == 0) return Succes;
        }
    }

    // What the process's exit code says once it has ended: 0 is success, any
    // other code a failure of the command (the copy command's codes say why,
    // not which system error).
    std::optional<Erreur> Issue() const override {
        if (::WaitForSingleObject(processus_.get(), 0) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        if (!::GetExitCodeProcess(processus_.get(), &code)) return std::nullopt;
        return code == 0 ? Succes : ERR_ES_PERIPHERIQUE;
    }

private:
    Poignee processus_;
};

bool ABlanc(const std::string& texte) { return texte.find_first_of(" \t\n\v") != std::string::npos; }

}  // namespace

// The rules programs use to split their command line: an argument with a
// blank or a quote is quoted; inside quotes, backslashes are literal except
// before a quote, where they are doubled and the quote escaped. The program's
// own name follows simpler rules: quoted, and never holding a quote.
Resultat<std::wstring> LigneDeCommande(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return ERR_ARGUMENT_INVALIDE;
    std::string ligne;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.find('\0') != std::string::npos) return ERR_ARGUMENT_INVALIDE;
        if (i > 0) ligne += ' ';
        if (i == 0) {
            if (argument.empty() || argument.find('"') != std::string::npos) return ERR_ARGUMENT_INVALIDE;
            ligne += '"' + argument + '"';
            continue;
        }
        if (!argument.empty() && !ABlanc(argument) && argument.find('"') == std::string::npos) {
            ligne += argument;
            continue;
        }
        ligne += '"';
        std::size_t barres = 0;
        for (const char c : argument) {
            if (c == '\\') {
                ++barres;
                continue;
            }
            if (c == '"') {
                ligne.append(2 * barres + 1, '\\');
            } else {
                ligne.append(barres, '\\');
            }
            barres = 0;
            ligne += c;
        }
        ligne.append(2 * barres, '\\');
        ligne += '"';
    }
    return Large(ligne);
}

Resultat<std::unique_ptr<ProcessusLance>> SystemeWin32::Demarrer(const Commande& commande) {
    auto ligne = LigneDeCommande(commande.arguments);
    if (!ligne.ok()) return ligne.erreur();
    // Minimized, and with the focus, as a command started from a window is;
    // a console program gets a console of its own rather than the program's
    // error stream, and inherits none of the program's handles.
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.dwFlags = STARTF_USESHOWWINDOW;
    demarrage.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION processus{};
    if (!::CreateProcessW(nullptr, ligne->data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                          nullptr, &demarrage, &processus))
        return DepuisCodeWin32(::GetLastError());
    ::CloseHandle(processus.hThread);
    return std::unique_ptr<ProcessusLance>(std::make_unique<ProcessusWin32>(processus.hProcess));
}

}  // namespace maj::win32
