#include "platform/win32/fichiers_natifs.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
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

namespace {

constexpr std::wstring_view MarqueTemporaire = L".majserveur-";
constexpr std::wstring_view SuffixeTemporaire = L".tmp";
constexpr std::size_t LongueurAleatoire = 6;

std::atomic<unsigned> compteurNoms{0};

// Six letters or digits that no other process and no earlier name of this one
// is likely to have drawn.
std::wstring Aleatoire() {
    constexpr wchar_t Alphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t graine = (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
                           (static_cast<std::uint64_t>(compteurNoms++) * 0x9E3779B97F4A7C15ull);
    std::wstring texte;
    for (std::size_t i = 0; i < LongueurAleatoire; ++i) {
        graine = graine * 6364136223846793005ull + 1442695040888963407ull;
        texte += Alphabet[(graine >> 33) % 62];
    }
    return texte;
}

bool EstAleatoire(std::wstring_view texte) {
    if (texte.size() != LongueurAleatoire) return false;
    for (const wchar_t c : texte)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) return false;
    return true;
}

std::size_t DebutDuNom(std::wstring_view chemin) {
    const auto barre = chemin.find_last_of(L"\\/");
    return barre == std::wstring_view::npos ? 0 : barre + 1;
}

// Removes the temporary files that replacements of `cible` left behind, and
// only those: plain files named exactly as the program names them. Names
// compare as the system compares them, without regard to case.
void RetirerTemporairesLaisses(const std::wstring& cible) {
    const std::wstring dossier = cible.substr(0, DebutDuNom(cible));
    const std::wstring prefixe = cible.substr(DebutDuNom(cible)) + std::wstring(MarqueTemporaire);
    const std::wstring motif = dossier + prefixe + L"*" + std::wstring(SuffixeTemporaire);
    WIN32_FIND_DATAW entree{};
    const HANDLE recherche =
        ::FindFirstFileExW(motif.c_str(), FindExInfoBasic, &entree, FindExSearchNameMatch, nullptr, 0);
    if (recherche == INVALID_HANDLE_VALUE) return;  // the replacement fails or succeeds on its own
    do {
        const std::wstring_view nom = entree.cFileName;
        if (nom.size() != prefixe.size() + LongueurAleatoire + SuffixeTemporaire.size()) continue;
        if (::CompareStringOrdinal(nom.data(), static_cast<int>(prefixe.size()), prefixe.data(),
                                   static_cast<int>(prefixe.size()), TRUE) != CSTR_EQUAL)
            continue;
        if (!EstAleatoire(nom.substr(prefixe.size(), LongueurAleatoire))) continue;
        if (entree.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
            continue;
        // Absorbed: tried again by the next replacement.
        static_cast<void>(::DeleteFileW((dossier + std::wstring(nom)).c_str()));
    } while (::FindNextFileW(recherche, &entree));
    ::FindClose(recherche);
}

// The new content under `temporaire`, flushed, then moved over `cible`; the
// temporary file goes whatever fails.
DWORD Poser(HANDLE h, const std::wstring& temporaire, const std::wstring& cible, std::string_view octets) {
    Poignee fichier(h);
    DWORD erreur = EcrireTout(fichier.get(), octets);
    if (erreur == 0 && !::FlushFileBuffers(fichier.get())) erreur = ::GetLastError();
    if (const DWORD fermeture = fichier.Fermer(); erreur == 0) erreur = fermeture;
    if (erreur == 0 &&
        !::MoveFileExW(temporaire.c_str(), cible.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        erreur = ::GetLastError();
    if (erreur != 0) {
        // Absorbed when refused: the old content is in place all the same.
        static_cast<void>(::DeleteFileW(temporaire.c_str()));
        return erreur;
    }
    return 0;
}

// The file that `chemin` names, by its final path, so that a link is
// followed (whether the system shows it as a reparse point or, as some
// systems do, as the file itself); the path itself when nothing is there.
DWORD CibleFinale(const std::wstring& chemin, std::wstring& cible) {
    cible = chemin;
    Poignee fichier(::CreateFileW(chemin.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!fichier.ouverte()) {
        const DWORD erreur = ::GetLastError();
        // A link that names nothing fails, untouched; anything else is for
        // the replacement itself to meet.
        const DWORD attributs = ::GetFileAttributesW(chemin.c_str());
        if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_REPARSE_POINT)) return erreur;
        return 0;
    }
    std::wstring finale(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(fichier.get(), finale.data(), static_cast<DWORD>(finale.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return ::GetLastError();
        if (n < finale.size()) {
            finale.resize(n);
            cible = finale;
            return 0;
        }
        finale.resize(n + 1);
    }
}

}  // namespace

DWORD RemplacerFichier(const std::string& chemin, std::string_view octets) {
    const std::wstring cible = Large(chemin);
    std::wstring temporaire;
    HANDLE h = INVALID_HANDLE_VALUE;
    // A name of its own, beside the file so that the move stays on one volume.
    for (int essai = 0; essai < 100 && h == INVALID_HANDLE_VALUE; ++essai) {
        temporaire = cible + L".maj-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                     std::to_wstring(compteurNoms++) + L".tmp";
        h = ::CreateFileW(temporaire.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return ::GetLastError();
    }
    if (h == INVALID_HANDLE_VALUE) return ERROR_FILE_EXISTS;
    return Poser(h, temporaire, cible, octets);
}

DWORD RemplacerFichierDuProgramme(const std::string& chemin, std::string_view octets) {
    std::wstring cible;
    if (const DWORD erreur = CibleFinale(Large(chemin), cible)) return erreur;
    RetirerTemporairesLaisses(cible);
    std::wstring temporaire;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int essai = 0; essai < 100 && h == INVALID_HANDLE_VALUE; ++essai) {
        temporaire = cible + std::wstring(MarqueTemporaire) + Aleatoire() + std::wstring(SuffixeTemporaire);
        h = ::CreateFileW(temporaire.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return ::GetLastError();
    }
    if (h == INVALID_HANDLE_VALUE) return ERROR_FILE_EXISTS;
    return Poser(h, temporaire, cible, octets);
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
