// A file written whole on Windows: a temporary file beside the target, open
// without sharing its deletion from its creation to its rename, renamed over
// the target through its own handle, so that no other process can take it
// for a leftover or put something under its name meanwhile. The rights are
// copied onto it rather than left to the system's replacement call, which
// needs the file closed first and keeps no attributes under Wine.

#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/fichier_entier.h"
#include "platform/win32/fichiers_natifs.h"
#include "platform/win32/texte_large.h"

namespace maj::natif {

using win32::Etroit;
using win32::Large;

namespace {

// The longest name, in UTF-16 units, the file systems of Windows take, and
// the longest path most of its functions take (MAX_PATH less the final NUL).
constexpr std::size_t LimiteNom = 255;
constexpr std::size_t LimiteChemin = MAX_PATH - 1;

// The longest temporary name in `dossier`: one that fits both limits, so that
// a destination whose path fits gets a temporary path that fits too.
std::size_t LimiteNomDans(std::wstring_view dossier) {
    if (dossier.size() + LongueurAjoutee + 1 >= LimiteChemin) return LimiteNom;
    return std::min(LimiteNom, LimiteChemin - dossier.size());
}

// Attributes a file carries from one copy of its content to the next.
constexpr DWORD AttributsPortes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

constexpr DWORD NonFichier = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

std::size_t DebutDuNom(std::wstring_view chemin) {
    const auto barre = chemin.find_last_of(L"\\/");
    return barre == std::wstring_view::npos ? 0 : barre + 1;
}

unsigned compteurNoms = 0;

// Six letters or digits that no other process and no earlier name of this
// one is likely to have drawn; the exclusive creation makes sure.
std::wstring Aleatoire() {
    constexpr wchar_t Alphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    LARGE_INTEGER instant{};
    ::QueryPerformanceCounter(&instant);
    std::uint64_t graine = (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                           static_cast<std::uint64_t>(instant.QuadPart) ^
                           (static_cast<std::uint64_t>(++compteurNoms) * 0x9E3779B97F4A7C15ull);
    std::wstring texte;
    for (std::size_t i = 0; i < LongueurAleatoire; ++i) {
        graine = graine * 6364136223846793005ull + 1442695040888963407ull;
        texte += Alphabet[(graine >> 33) % 62];
    }
    return texte;
}

std::wstring Majuscules(std::wstring texte) {
    if (!texte.empty()) ::CharUpperBuffW(texte.data(), static_cast<DWORD>(texte.size()));
    return texte;
}

// The file that `chemin` names, by its final path, so that a link is
// followed (whether the system shows it as a reparse point or, as some
// systems do, as the file itself); the path itself when nothing is there.
Code CibleFinale(const std::wstring& chemin, std::wstring& cible) {
    cible = chemin;
    win32::Poignee fichier(::CreateFileW(chemin.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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

// The access list of the file at `source` onto the open file `h`, protected
// from its folder's inheritance or not as it was.
Code CopierDroits(const std::wstring& source, HANDLE h) {
    PACL acces = nullptr;
    PSECURITY_DESCRIPTOR descripteur = nullptr;
    const DWORD lu = ::GetNamedSecurityInfoW(source.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, &acces, nullptr, &descripteur);
    if (lu != ERROR_SUCCESS) return lu;
    SECURITY_DESCRIPTOR_CONTROL controle = 0;
    DWORD revision = 0;
    DWORD erreur = ::GetSecurityDescriptorControl(descripteur, &controle, &revision) ? 0 : ::GetLastError();
    if (erreur == 0)
        erreur = ::SetSecurityInfo(h, SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION | ((controle & SE_DACL_PROTECTED)
                                                                    ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                    : UNPROTECTED_DACL_SECURITY_INFORMATION),
                                   nullptr, nullptr, acces, nullptr);
    ::LocalFree(descripteur);
    return erreur;
}

// Renames the open file `h` to `cible`, replacing what lies there.
Code RenommerPar(HANDLE h, const std::wstring& cible) {
    const std::size_t octetsNom = cible.size() * sizeof(wchar_t);
    std::vector<unsigned char> tampon(sizeof(FILE_RENAME_INFO) + octetsNom);
    auto* information = reinterpret_cast<FILE_RENAME_INFO*>(tampon.data());
    information->ReplaceIfExists = TRUE;
    information->RootDirectory = nullptr;
    information->FileNameLength = static_cast<DWORD>(octetsNom);
    std::memcpy(information->FileName, cible.data(), octetsNom);
    return ::SetFileInformationByHandle(h, FileRenameInfo, information, static_cast<DWORD>(tampon.size()))
               ? 0
               : ::GetLastError();
}

}  // namespace

struct FichierEntier::Etat {
    std::wstring cible;
    std::wstring temporaire;  // empty once put in place
    HANDLE fichier = INVALID_HANDLE_VALUE;
    Options options;
};

FichierEntier::FichierEntier() = default;

FichierEntier::~FichierEntier() {
    if (!etat_ || etat_->fichier == INVALID_HANDLE_VALUE) return;
    if (!etat_->temporaire.empty()) {
        // Deleted through its own handle: nothing else can be under its name.
        FILE_DISPOSITION_INFO suppression{TRUE};
        if (!::SetFileInformationByHandle(etat_->fichier, FileDispositionInfo, &suppression, sizeof suppression)) {
            ::CloseHandle(etat_->fichier);
            ::DeleteFileW(etat_->temporaire.c_str());
            return;
        }
    }
    ::CloseHandle(etat_->fichier);
}

Code FichierEntier::Ouvrir(const std::string& chemin, const Options& options) {
    etat_ = std::make_unique<Etat>();
    etat_->options = options;
    if (chemin.find('\0') != std::string::npos) return ERROR_INVALID_NAME;
    const std::wstring large = Large(chemin);
    if (options.lien == Lien::Suivi) {
        if (const Code erreur = CibleFinale(large, etat_->cible)) return erreur;
    } else {
        etat_->cible = large;
    }
    WIN32_FILE_ATTRIBUTE_DATA ancien{};
    const bool fichierEnPlace =
        ::GetFileAttributesExW(etat_->cible.c_str(), GetFileExInfoStandard, &ancien) &&
        (ancien.dwFileAttributes & NonFichier) == 0;
    if (fichierEnPlace && options.ecritureExigee) {
        if (ancien.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
        win32::Poignee essai(::CreateFileW(etat_->cible.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!essai.ouverte()) return ::GetLastError();
    }

    const std::size_t debut = DebutDuNom(etat_->cible);
    const std::wstring dossier = etat_->cible.substr(0, debut);
    const std::wstring garde = Large(PartieGardee(Etroit(etat_->cible.substr(debut)), LimiteNomDans(dossier), true));
    const bool droitsCopies = fichierEnPlace && options.droitsGardes;
    const DWORD acces = GENERIC_READ | GENERIC_WRITE | DELETE | (droitsCopies ? WRITE_DAC : 0);
    for (int essai = 0; essai < 100 && etat_->fichier == INVALID_HANDLE_VALUE; ++essai) {
        std::wstring temporaire = dossier + garde + Large(MarqueTemporaire) + Aleatoire() + Large(SuffixeTemporaire);
        // Nobody may delete it while it is ours, which tells it from a leftover.
        etat_->fichier = ::CreateFileW(temporaire.c_str(), acces, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (etat_->fichier != INVALID_HANDLE_VALUE) etat_->temporaire = std::move(temporaire);
        else if (::GetLastError() != ERROR_FILE_EXISTS) return ::GetLastError();
    }
    if (etat_->fichier == INVALID_HANDLE_VALUE) return ERROR_FILE_EXISTS;

    if (droitsCopies) {
        if (const Code erreur = CopierDroits(etat_->cible, etat_->fichier)) return erreur;
        FILE_BASIC_INFO base{};
        base.CreationTime.LowPart = ancien.ftCreationTime.dwLowDateTime;
        base.CreationTime.HighPart = static_cast<LONG>(ancien.ftCreationTime.dwHighDateTime);
        const DWORD attributs = ancien.dwFileAttributes & AttributsPortes;
        base.FileAttributes = attributs != 0 ? attributs : FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(etat_->fichier, FileBasicInfo, &base, sizeof base)) return ::GetLastError();
    }
    return 0;
}

Code FichierEntier::Ecrire(std::string_view octets) { return win32::EcrireTout(etat_->fichier, octets); }

std::intptr_t FichierEntier::Poignee() const { return reinterpret_cast<std::intptr_t>(etat_->fichier); }

void FichierEntier::RetirerRestes() {
    const std::size_t debut = DebutDuNom(etat_->cible);
    Restes(Etroit(etat_->cible.substr(0, debut))).Retirer(Etroit(etat_->cible.substr(debut)));
}

Code FichierEntier::Valider() {
    if (etat_->options.durable && !::FlushFileBuffers(etat_->fichier)) return ::GetLastError();
    // A read-only file at the name is replaced all the same where nothing
    // asked that it be writable (the system would refuse the rename).
    const DWORD attributs = ::GetFileAttributesW(etat_->cible.c_str());
    const bool lectureSeule = !etat_->options.ecritureExigee && attributs != INVALID_FILE_ATTRIBUTES &&
                              (attributs & FILE_ATTRIBUTE_READONLY) && !(attributs & NonFichier);
    if (lectureSeule && !::SetFileAttributesW(etat_->cible.c_str(), attributs & ~FILE_ATTRIBUTE_READONLY))
        return ::GetLastError();
    if (const Code erreur = RenommerPar(etat_->fichier, etat_->cible)) {
        // Absorbed when refused: the old content is in place all the same.
        if (lectureSeule) static_cast<void>(::SetFileAttributesW(etat_->cible.c_str(), attributs));
        return erreur;
    }
    etat_->temporaire.clear();
    const HANDLE fichier = etat_->fichier;
    etat_->fichier = INVALID_HANDLE_VALUE;
    return ::CloseHandle(fichier) ? 0 : ::GetLastError();
}

Restes::Restes(const std::string& dossier) : dossier_(dossier) {
    if (!dossier_.empty() && dossier_.back() != '\\' && dossier_.back() != '/') dossier_ += '\\';
    limiteNom_ = LimiteNomDans(Large(dossier_));
    WIN32_FIND_DATAW entree{};
    const HANDLE recherche = ::FindFirstFileExW((Large(dossier_) + L"*").c_str(), FindExInfoBasic, &entree,
                                                FindExSearchNameMatch, nullptr, 0);
    if (recherche == INVALID_HANDLE_VALUE) return;
    do {
        if (entree.dwFileAttributes & NonFichier) continue;
        const std::string nom = Etroit(entree.cFileName);
        // Names compare as the system compares them, without regard to case.
        if (auto cible = CibleDuTemporaire(nom, true)) parCible_.emplace(Etroit(Majuscules(Large(*cible))), nom);
    } while (::FindNextFileW(recherche, &entree));
    ::FindClose(recherche);
}

void Restes::Retirer(std::string_view nomCible) {
    const auto [debut, fin] = parCible_.equal_range(Etroit(Majuscules(Large(PartieGardee(nomCible, limiteNom_, true)))));
    // A file its writer still holds cannot be deleted (absorbed, as any
    // other refusal: the next run tries again).
    for (auto it = debut; it != fin; ++it) static_cast<void>(::DeleteFileW(Large(dossier_ + it->second).c_str()));
    parCible_.erase(debut, fin);
}

}  // namespace maj::natif
