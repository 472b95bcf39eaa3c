/*
 * Turns Windows error codes into the program's error numbers, each keeping the system code it came
 * from, and fetches the system's own message for a code as trimmed UTF-8.
 */
#include "platform/win32/erreurs_win32.h"

#include <windows.h>

#include "platform/win32/texte_large.h"

namespace maj::win32 {

Erreur DepuisCodeWin32(unsigned long code) {
    Erreur erreur;
    switch (code) {
        // A zero code reaching here comes back as an internal error and carries no system code.
        case ERROR_SUCCESS: return ERR_INTERNE;
        case ERROR_FILE_NOT_FOUND: erreur = ERR_FICHIER_INTROUVABLE; break;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY: erreur = ERR_CHEMIN_INTROUVABLE; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: erreur = ERR_PERMISSION_REFUSEE; break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: erreur = ERR_ACCES_CHEMIN; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: erreur = ERR_DISQUE_PLEIN; break;
        case ERROR_FILENAME_EXCED_RANGE: erreur = ERR_NOM_FICHIER_INVALIDE; break;
        // Any code not listed above becomes a device I/O error, still carrying its system code.
        default: erreur = ERR_ES_PERIPHERIQUE; break;
    }
    erreur.systeme = static_cast<std::int32_t>(code);
    return erreur;
}

std::string TexteErreurWindows(unsigned long code) {
    wchar_t* texte = nullptr;
    const DWORD longueur = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<LPWSTR>(&texte), 0, nullptr);
    // When the system has no message for the code, FormatMessageW returns zero and the text is
    // empty.
    if (longueur == 0 || texte == nullptr) return {};
    DWORD fin = longueur;
    while (fin > 0 && (texte[fin - 1] == L'\r' || texte[fin - 1] == L'\n' || texte[fin - 1] == L' ')) --fin;
    std::string utf8 = Etroit(std::wstring_view(texte, fin));
    ::LocalFree(texte);
    return utf8;
}

}  // namespace maj::win32
