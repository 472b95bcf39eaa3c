#include "platform/win32/fichiers_natifs.h"

#include <algorithm>
#include <limits>

#include "platform/win32/texte_large.h"

namespace maj::win32 {

Poignee::~Poignee() {
    if (ouverte()) ::CloseHandle(h_);
}

DWORD Poignee::Fermer() {
    const HANDLE h = h_;
    h_ = nullptr;
    return ::CloseHandle(h) ? 0 : ::GetLastError();
}

DWORD EcrireTout(HANDLE fichier, std::string_view octets) {
    while (!octets.empty()) {
        const DWORD demande = static_cast<DWORD>(
            std::min<std::size_t>(octets.size(), std::numeric_limits<DWORD>::max() / 2));
        DWORD ecrits = 0;
        if (!::WriteFile(fichier, octets.data(), demande, &ecrits, nullptr)) return ::GetLastError();
        if (ecrits == 0) return ERROR_WRITE_FAULT;  // no progress: would loop for ever
        octets.remove_prefix(ecrits);
    }
    return 0;
}

DWORD LireTout(const std::string& chemin, std::size_t maximum, std::string& octets) {
    // Others may read, write, rename or delete meanwhile: the reader never
    // stands in the way of the program that owns the file.
    Poignee fichier(::CreateFileW(Large(chemin).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!fichier.ouverte()) return ::GetLastError();
    // A pipe could block, a device never end.
    if (::GetFileType(fichier.get()) != FILE_TYPE_DISK) return ERROR_INVALID_FUNCTION;
    octets.clear();
    char tampon[65536];
    for (;;) {
        DWORD lus = 0;
        if (!::ReadFile(fichier.get(), tampon, sizeof tampon, &lus, nullptr)) return ::GetLastError();
        if (lus == 0) return 0;
        octets.append(tampon, lus);
        if (octets.size() > maximum) return ERROR_FILE_TOO_LARGE;
    }
}

DWORD FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms) {
    std::wstring motif = Large(dossier);
    if (!motif.empty() && motif.back() != L'\\' && motif.back() != L'/') motif += L'\\';
    motif += L'*';
    WIN32_FIND_DATAW entree{};
    const HANDLE recherche = ::FindFirstFileExW(motif.c_str(), FindExInfoBasic, &entree,
                                                FindExSearchNameMatch, nullptr, 0);
    noms.clear();
    if (recherche == INVALID_HANDLE_VALUE) {
        // A drive's empty root has not even "." to list.
        const DWORD erreur = ::GetLastError();
        return erreur == ERROR_FILE_NOT_FOUND ? 0 : erreur;
    }
    DWORD erreur = 0;
    do {
        if ((entree.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0)
            noms.push_back(Etroit(entree.cFileName));
    } while (::FindNextFileW(recherche, &entree));
    erreur = ::GetLastError();
    ::FindClose(recherche);
    return erreur == ERROR_NO_MORE_FILES ? 0 : erreur;
}

std::string DossierParent(const std::string& chemin) {
    const auto barre = chemin.find_last_of("\\/");
    if (barre == std::string::npos) return ".";
    // "C:\x" is in "C:\", not in "C:" (the current folder of drive C).
    if (barre == 2 && chemin[1] == ':') return chemin.substr(0, 3);
    if (barre == 0) return chemin.substr(0, 1);
    return chemin.substr(0, barre);
}

}  // namespace maj::win32
