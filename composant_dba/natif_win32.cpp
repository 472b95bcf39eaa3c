/*
 * Provides the component's native file operations on Windows: joining paths, reading and replacing
 * whole files, deleting, creating folders, listing files, testing paths, turning system error
 * codes into text, reading an open file in chunks and taking an exclusive lock with a bounded
 * wait. Paths arrive as UTF-8 and are widened with Large before each wide Win32 call. FichierLu
 * and Verrou keep their handle as an integer, -1 meaning none, and close it in their destructors.
 * The fields regulier_ and taille_ are set only by a successful FichierLu::Ouvrir, which must come
 * before Lire. Results are Win32 codes, 0 meaning success.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "champs.h"
#include "natif.h"
#include "platform/fichier_entier.h"
#include "platform/win32/fichiers_natifs.h"
#include "platform/win32/texte_large.h"

namespace composant_dba::natif {
namespace {

using maj::win32::Large;

// Turns the integer kept in poignee_ back into a Win32 handle.
HANDLE Poignee(std::intptr_t valeur) { return reinterpret_cast<HANDLE>(valeur); }

constexpr std::intptr_t Aucune = -1;  // INVALID_HANDLE_VALUE

// Gives INVALID_FILE_ATTRIBUTES when the path cannot be queried, which Existe and EstDossier test
// for.
DWORD Attributs(const std::string& chemin) { return ::GetFileAttributesW(Large(chemin).c_str()); }

}  // namespace

std::string Joindre(const std::string& dossier, std::string_view nom) {
    // A separator is added only when the folder lacks one: "C:\base\" and "C:\base" both give
    // "C:\base\x"; an empty folder gives "\x".
    if (!dossier.empty() && (dossier.back() == '\\' || dossier.back() == '/')) return dossier + std::string(nom);
    return dossier + "\\" + std::string(nom);
}

Code LireTout(const std::string& chemin, std::size_t maximum, std::string& octets) {
    return maj::win32::LireTout(chemin, maximum, octets);
}

bool EstTropGrand(Code code) { return code == ERROR_FILE_TOO_LARGE; }

// Rights come from the folder: the store's folder is the administrator's.
Code RemplacerFichier(const std::string& chemin, std::string_view octets) {
    return maj::natif::EcrireEntier(chemin, octets, {.lien = maj::natif::Lien::Remplace,
                                                     .ecritureExigee = false,
                                                     .droitsGardes = false,
                                                     .modeSiNouveau = 0600,
                                                     .durable = true});
}

// DeleteFileW returns nonzero on success, mapped to 0; otherwise the thread's last error is the
// result.
Code Supprimer(const std::string& chemin) { return ::DeleteFileW(Large(chemin).c_str()) ? 0 : ::GetLastError(); }

Code CreerDossiers(const std::string& dossier) {
    std::error_code erreur;
    // The error_code overload does not throw, and a folder that already exists is not an error, so
    // erreur.value() stays 0.
    std::filesystem::create_directories(std::filesystem::path(Large(dossier)), erreur);
    return static_cast<Code>(erreur.value());
}

Code FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms) {
    return maj::win32::FichiersReguliers(dossier, noms);
}

bool Existe(const std::string& chemin) { return Attributs(chemin) != INVALID_FILE_ATTRIBUTES; }

bool EstDossier(const std::string& chemin) {
    const DWORD attributs = Attributs(chemin);
    // Both tests are needed: INVALID_FILE_ATTRIBUTES has every bit set, the directory bit
    // included, so a missing path would otherwise read as a folder.
    return attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY);
}

std::string TexteErreur(Code code) {
    wchar_t* texte = nullptr;
    // ALLOCATE_BUFFER makes the system allocate the text and store its address through &texte; it
    // is freed with LocalFree below.
    const DWORD taille = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<LPWSTR>(&texte), 0, nullptr);
    std::wstring large = taille && texte ? std::wstring(texte, taille) : std::wstring();
    if (texte) ::LocalFree(texte);
    // Trailing CR, LF, spaces and periods are cut, so "Access is denied.\r\n" for code 5 ends as
    // "Access is denied (erreur 5)".
    while (!large.empty() && (large.back() == L'\n' || large.back() == L'\r' || large.back() == L' ' || large.back() == L'.'))
        large.pop_back();
    // Holds "erreur " plus the ten digits of the largest 32-bit code and the terminator.
    char numero[24];
    std::snprintf(numero, sizeof numero, "erreur %lu", static_cast<unsigned long>(code));
    return large.empty() ? std::string(numero) : maj::win32::Etroit(large) + " (" + numero + ")";
}

FichierLu::~FichierLu() {
    if (poignee_ != Aucune) ::CloseHandle(Poignee(poignee_));
}

Code FichierLu::Ouvrir(const std::string& chemin) {
    // Other processes may keep reading, writing or deleting the file while it is open here.
    const HANDLE h = ::CreateFileW(Large(chemin).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ::GetLastError();
    poignee_ = reinterpret_cast<std::intptr_t>(h);
    BY_HANDLE_FILE_INFORMATION information{};
    // poignee_ is already set, so the destructor closes the handle even when this step fails.
    if (!::GetFileInformationByHandle(h, &information)) return ::GetLastError();
    // A pipe or a device is no copy of a file.
    regulier_ = ::GetFileType(h) == FILE_TYPE_DISK && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // The two 32-bit halves make one size: high 1 and low 0 give 4294967296 bytes.
    taille_ = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return 0;
}

Code FichierLu::Lire(char* tampon, std::size_t taille, std::size_t& lus) {
    lus = 0;
    while (lus < taille) {
        // ReadFile takes a DWORD length, so each request is capped at 1 GiB; the loop ends when
        // the buffer is full or a read returns 0 bytes at end of file, and lus gives what was
        // read.
        const DWORD demande = static_cast<DWORD>(std::min<std::size_t>(taille - lus, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(Poignee(poignee_), tampon + lus, demande, &n, nullptr)) return ::GetLastError();
        if (n == 0) break;
        lus += n;
    }
    return 0;
}

Verrou::Verrou(const std::string& chemin, std::chrono::milliseconds delai) {
    // OPEN_ALWAYS creates the lock file when it is missing.
    const HANDLE h = ::CreateFileW(Large(chemin).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        code_ = ::GetLastError();
        return;
    }
    poignee_ = reinterpret_cast<std::intptr_t>(h);
    // Asked again at short intervals, so that the wait ends at its bound.
    const auto limite = std::chrono::steady_clock::now() + delai;
    for (;;) {
        OVERLAPPED position{};
        // Locks one byte at offset 0 (the OVERLAPPED is zeroed); failing immediately lets this
        // loop, not the system, bound the wait.
        if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &position)) {
            etat_ = Etat::Tenu;
            return;
        }
        const DWORD erreur = ::GetLastError();
        // Any other error is final and kept in code_, without a state change.
        if (erreur != ERROR_LOCK_VIOLATION && erreur != ERROR_IO_PENDING) {
            code_ = erreur;
            return;
        }
        // The deadline is checked only after a failed try, so a zero delai still makes one
        // attempt; tries are 10 ms apart.
        if (std::chrono::steady_clock::now() >= limite) {
            etat_ = Etat::Occupe;
            return;
        }
        ::Sleep(10);
    }
}

// Closing the handle releases the lock.
Verrou::~Verrou() {
    if (poignee_ != Aucune) ::CloseHandle(Poignee(poignee_));
}

// Folders are Unicode texts, which is what Windows' paths are: the text is
// the path, unless it could not name a file at all.
Resultat<std::string> CheminDeTexte(const std::string& texte) {
    // Invalid UTF-8 cannot be widened, and an embedded NUL would cut the wide path short.
    if (!EstUtf8Valide(texte) || texte.find('\0') != std::string::npos) return maj::ERR_ARGUMENT_INVALIDE;
    return texte;
}

// Paths are already held as UTF-8 text, so this is the inverse of CheminDeTexte.
std::string TexteDeChemin(const std::string& chemin) { return chemin; }

std::string MaintenantUtc() {
    SYSTEMTIME t{};
    ::GetSystemTime(&t);
    char texte[32];
    // Zero-padded year-month-dayThour:minute:secondZ in UTC, to the second, which fits in 32
    // bytes.
    std::snprintf(texte, sizeof texte, "%04u-%02u-%02uT%02u:%02u:%02uZ", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return texte;
}

}  // namespace composant_dba::natif
