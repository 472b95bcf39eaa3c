/*
 * Wraps file and folder operations in the wide Win32 calls, converting each UTF-8 path with Large
 * and each found name back with Etroit. Creation, writing and removal throw a runtime_error
 * carrying the operation, the path and GetLastError. Lookups (Lire, Existe, EstDossier, Contenu)
 * report absence through their return value instead. CreerDossiers climbs to an existing folder or
 * a root before creating downwards, and Supprimer empties a folder depth-first before removing it.
 * DossierTemporaire combines both to give an empty folder named after the process and the tick
 * count.
 */
#include "com/disque.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/win32/texte_large.h"

namespace maj::test::disque {

using win32::Etroit;
using win32::Large;

namespace {

[[noreturn]] void Echec(const std::string& quoi, const std::string& chemin) {
    // Must be called straight after the failing Win32 call, so that GetLastError still holds that
    // call's code.
    throw std::runtime_error(quoi + " " + chemin + " : erreur " + std::to_string(::GetLastError()));
}

std::string Parent(const std::string& chemin) {
    // Only backslashes separate. For "C:\a\b" the parent is "C:\a", and for "C:" it is empty.
    const auto separateur = chemin.find_last_of('\\');
    return separateur == std::string::npos ? std::string() : chemin.substr(0, separateur);
}

DWORD Attributs(const std::string& chemin) { return ::GetFileAttributesW(Large(chemin).c_str()); }

// A drive ("C:") or a share ("\\127.0.0.1\X"): there or not by itself.
bool EstRacine(const std::string& chemin) {
    if (chemin.size() == 2 && chemin[1] == ':') return true;
    return chemin.starts_with("\\\\") && std::count(chemin.begin() + 2, chemin.end(), '\\') <= 1;
}

}  // namespace

void CreerDossiers(const std::string& dossier) {
    if (dossier.empty() || EstDossier(dossier)) return;
    const std::string parent = Parent(dossier);
    // Recursion stops at a root because a drive or share cannot be created. For "C:\a\b" with
    // neither folder present, "C:\a" is created first, then "C:\a\b".
    if (!parent.empty() && !EstRacine(parent)) CreerDossiers(parent);
    // ERROR_ALREADY_EXISTS is tolerated because the folder may appear between the check above and
    // this call.
    if (!::CreateDirectoryW(Large(dossier).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        Echec("CreateDirectoryW", dossier);
}

void Ecrire(const std::string& chemin, const std::string& octets) {
    CreerDossiers(Parent(chemin));
    // CREATE_ALWAYS truncates or creates the file, and share mode 0 keeps others from opening it
    // while it is written.
    const HANDLE fichier = ::CreateFileW(Large(chemin).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fichier == INVALID_HANDLE_VALUE) Echec("CreateFileW", chemin);
    DWORD ecrits = 0;
    // A short write counts as a failure, just as a failed call does.
    const bool ok = ::WriteFile(fichier, octets.data(), static_cast<DWORD>(octets.size()), &ecrits, nullptr) &&
                    ecrits == octets.size();
    ::CloseHandle(fichier);
    if (!ok) Echec("WriteFile", chemin);
}

std::optional<std::string> Lire(const std::string& chemin) {
    const HANDLE fichier = ::CreateFileW(Large(chemin).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that is missing or cannot be opened gives nullopt, which differs from an empty file,
    // which gives an empty string.
    if (fichier == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string octets;
    char tampon[65536];
    // Reading stops at end of file (zero bytes read) or at the first failed read.
    DWORD lus = 0;
    while (::ReadFile(fichier, tampon, sizeof tampon, &lus, nullptr) && lus > 0) octets.append(tampon, lus);
    ::CloseHandle(fichier);
    return octets;
}

bool Existe(const std::string& chemin) { return Attributs(chemin) != INVALID_FILE_ATTRIBUTES; }

bool EstDossier(const std::string& chemin) {
    const DWORD attributs = Attributs(chemin);
    return attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> Contenu(const std::string& dossier) {
    std::vector<std::string> noms;
    WIN32_FIND_DATAW trouve;
    // The pattern "\*" matches every entry, including "." and "..", which are skipped below.
    const HANDLE recherche = ::FindFirstFileW(Large(dossier + "\\*").c_str(), &trouve);
    if (recherche == INVALID_HANDLE_VALUE) return noms;
    do {
        const std::string nom = Etroit(trouve.cFileName);
        if (nom != "." && nom != "..") noms.push_back(nom);
    } while (::FindNextFileW(recherche, &trouve));
    ::FindClose(recherche);
    // Sorted because the order of FindNextFileW depends on the file system.
    std::sort(noms.begin(), noms.end());
    return noms;
}

void Supprimer(const std::string& chemin) {
    const DWORD attributs = Attributs(chemin);
    if (attributs == INVALID_FILE_ATTRIBUTES) return;
    if (attributs & FILE_ATTRIBUTE_DIRECTORY) {
        // Children go first because RemoveDirectoryW removes only an empty folder.
        for (const std::string& nom : Contenu(chemin)) Supprimer(chemin + "\\" + nom);
        if (!::RemoveDirectoryW(Large(chemin).c_str())) Echec("RemoveDirectoryW", chemin);
    } else {
        ::SetFileAttributesW(Large(chemin).c_str(), FILE_ATTRIBUTE_NORMAL);
        // The attributes were reset just above so that a read-only file can still be deleted.
        if (!::DeleteFileW(Large(chemin).c_str())) Echec("DeleteFileW", chemin);
    }
}

std::string DepuisHote(const std::string& chemin) {
    // Wine maps drive Z: to the host's root, so "/tmp/x" becomes "Z:\tmp\x".
    std::string windows = "Z:" + chemin;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

std::string PrefixeWine() {
    const char* prefixe = std::getenv("WINEPREFIX");
    // An unset variable and an empty one both throw.
    if (!prefixe || !*prefixe) throw std::runtime_error("WINEPREFIX n'est pas défini");
    return prefixe;
}

std::string DossierTemporaire(const std::string& prefixe) {
    wchar_t temporaire[MAX_PATH + 1];
    if (!::GetTempPathW(MAX_PATH + 1, temporaire)) Echec("GetTempPathW", prefixe);
    std::string dossier = Etroit(temporaire);
    // The trailing backslash is dropped so that exactly one separator is added below.
    if (!dossier.empty() && dossier.back() == '\\') dossier.pop_back();
    dossier += "\\" + prefixe + " " + std::to_string(::GetCurrentProcessId()) + "-" +
               std::to_string(::GetTickCount64());
    // Removing first leaves the folder empty even if an earlier run left one with the same name.
    Supprimer(dossier);
    CreerDossiers(dossier);
    return dossier;
}

}  // namespace maj::test::disque
