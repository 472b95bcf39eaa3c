/*
 * Implements the Win32 side of the system interface. Paths arrive as UTF-8, are checked for
 * embedded NULs and widened to UTF-16 (CheminLarge) before each wide file call, and Win32 error
 * codes become the program's errors through DepuisCodeWin32. Reads go through FichierLectureWin32,
 * which keeps its handle in a Poignee, while whole-file rewrites are handed to
 * natif::FichierEntier. Locks on a path are named mutexes kept by name in reservations_ until the
 * destructor closes them. EchecSurFichier turns an access-denied on a folder into
 * ERR_ACCES_CHEMIN, and the text helpers convert between UTF-8, UTF-16 and the ANSI code page.
 */
#include "platform/win32/systeme_win32.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/fichier_entier.h"
#include "platform/win32/com/listeur_fso.h"
#include "platform/win32/erreurs_win32.h"
#include "platform/win32/fichiers_natifs.h"
#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

// Reads a file opened by OuvrirLecture through the handle held in its Poignee member.
class FichierLectureWin32 : public FichierLecture {
public:
    explicit FichierLectureWin32(HANDLE h) : fichier_(h) {}

    // GetFileSizeEx gives a 64-bit size, so files over 4 GiB keep their true length.
    Resultat<std::uint64_t> Longueur() override {
        LARGE_INTEGER taille{};
        if (!::GetFileSizeEx(fichier_.get(), &taille)) return DepuisCodeWin32(::GetLastError());
        return static_cast<std::uint64_t>(taille.QuadPart);
    }

    Resultat<std::size_t> Lire(char* tampon, std::size_t taille) override {
        // ReadFile counts in DWORD, so a request above 4294967295 bytes is capped and the count
        // returned may be less than asked; a success with 0 bytes read means end of file.
        const DWORD demande =
            static_cast<DWORD>(std::min<std::size_t>(taille, std::numeric_limits<DWORD>::max()));
        DWORD lus = 0;
        if (!::ReadFile(fichier_.get(), tampon, demande, &lus, nullptr)) return DepuisCodeWin32(::GetLastError());
        return static_cast<std::size_t>(lus);
    }

private:
    Poignee fichier_;
};

// GetFileAttributesW, with a missing file or folder told apart from a failure.
Resultat<DWORD> Attributs(const std::string& chemin) {
    auto large = CheminLarge(chemin);
    if (!large.ok()) return large.erreur();
    const DWORD attributs = ::GetFileAttributesW(large->c_str());
    // INVALID_FILE_ATTRIBUTES is the only failure signal and the reason comes from GetLastError,
    // so no other system call may run between the two.
    if (attributs == INVALID_FILE_ATTRIBUTES) return DepuisCodeWin32(::GetLastError());
    return attributs;
}

// Both codes mean the path does not exist: a missing file, or a missing folder on the way to it;
// Examiner turns them into Absent rather than an error.
bool EstAbsent(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// The system refuses a folder where a file is wanted as "access denied": the
// path exists but cannot be used that way, which is not a permission matter.
Erreur EchecSurFichier(DWORD code, const std::string& chemin) {
    // Only access-denied is looked at again: if the path proves to be a folder, the failure is the
    // wrong kind of path, ERR_ACCES_CHEMIN; if the attribute lookup itself fails, the original
    // code is kept.
    if (code == ERROR_ACCESS_DENIED) {
        auto attributs = Attributs(chemin);
        if (attributs.ok() && (*attributs & FILE_ATTRIBUTE_DIRECTORY)) return ERR_ACCES_CHEMIN;
    }
    return DepuisCodeWin32(code);
}

}  // namespace

Resultat<std::wstring> CheminLarge(const std::string& chemin) {
    // An embedded NUL would end the wide string early at the system call, so "a.txt\0b" would name
    // "a.txt"; such a path is refused before any conversion.
    if (chemin.find('\0') != std::string::npos) return ERR_ARGUMENT_INVALIDE;
    return Large(chemin);
}

SystemeWin32::SystemeWin32(std::string dossierProgramme) : dossierProgramme_(std::move(dossierProgramme)) {}

SystemeWin32::~SystemeWin32() {
    // Closing each mutex handle gives up this process's hold on that name, so a later run can
    // create it anew.
    for (const auto& [nom, objet] : reservations_) ::CloseHandle(objet);
}

// Example: \\srv\Share\x becomes Global\MajServeur-//SRV/SHARE/X, so spellings differing in case
// or slash direction share one lock.
std::wstring NomReservation(const std::string& chemin) {
    std::wstring nom = Large(chemin);
    // CharUpperBuffW is skipped on an empty name; the upper-casing is the same as in
    // NormaliserDossier.
    if (!nom.empty()) ::CharUpperBuffW(nom.data(), static_cast<DWORD>(nom.size()));
    for (wchar_t& c : nom)
        if (c == L'\\') c = L'/';
    return L"Global\\MajServeur-" + nom;
}

Erreur SystemeWin32::Reserver(const std::string& chemin) {
    if (chemin.find('\0') != std::string::npos) return ERR_ARGUMENT_INVALIDE;
    const std::wstring nom = NomReservation(chemin);
    // A path this object already reserved succeeds again without a second mutex.
    if (reservations_.count(nom) != 0) return Succes;
    const HANDLE objet = ::CreateMutexW(nullptr, FALSE, nom.c_str());
    // GetLastError is read right after CreateMutexW because even on success it tells whether the
    // name already existed, the only sign that another run holds it.
    const DWORD code = ::GetLastError();
    // Another run made it first: it exists already, or, made by another user,
    // it may not even be opened.
    if (objet == nullptr) return code == ERROR_ACCESS_DENIED ? ERR_PARTAGE_OCCUPE : DepuisCodeWin32(code);
    // The handle opened the other run's mutex, so it is closed at once rather than kept, and the
    // path is reported busy.
    if (code == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(objet);
        return ERR_PARTAGE_OCCUPE;
    }
    // The handle is kept until the destructor, holding the name for the rest of the run.
    reservations_.emplace(nom, objet);
    return Succes;
}

Resultat<std::unique_ptr<FichierLecture>> SystemeWin32::OuvrirLecture(const std::string& chemin) {
    auto large = CheminLarge(chemin);
    if (!large.ok()) return large.erreur();
    // Others may go on writing, renaming or deleting the file meanwhile.
    const HANDLE h = ::CreateFileW(large->c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return EchecSurFichier(::GetLastError(), chemin);
    // The handle goes into its wrapper before the type check, so the early return below discards
    // it along with the wrapper.
    auto fichier = std::make_unique<FichierLectureWin32>(h);
    // Only a file on disk is read: a pipe could block, a device never end.
    if (::GetFileType(h) != FILE_TYPE_DISK) return ERR_ACCES_CHEMIN;
    return std::unique_ptr<FichierLecture>(std::move(fichier));
}

Erreur SystemeWin32::OuvrirAjoutEtFermer(const std::string& chemin) {
    auto large = CheminLarge(chemin);
    if (!large.ok()) return large.erreur();
    // FILE_APPEND_DATA with OPEN_ALWAYS creates a missing file and otherwise leaves the content as
    // it is, since nothing is written.
    Poignee fichier(::CreateFileW(large->c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!fichier.ouverte()) return EchecSurFichier(::GetLastError(), chemin);
    // Closing explicitly lets a failed close be reported: Fermer gives 0 on success, otherwise a
    // Win32 code.
    const DWORD fermeture = fichier.Fermer();
    return fermeture == 0 ? Succes : DepuisCodeWin32(fermeture);
}

Erreur SystemeWin32::RemplacerContenu(const std::string& chemin, std::string_view octets) {
    // The NUL check is made here because natif::FichierEntier takes the UTF-8 path itself rather
    // than a CheminLarge result.
    if (chemin.find('\0') != std::string::npos) return ERR_ARGUMENT_INVALIDE;
    natif::FichierEntier fichier;
    // Opened for writing in place, following links; the existing rights are kept, and a newly
    // created file gets mode 0666.
    natif::Code code = fichier.Ouvrir(chemin, {.lien = natif::Lien::Suivi,
                                               .ecritureExigee = true,
                                               .droitsGardes = true,
                                               .modeSiNouveau = 0666,
                                               .durable = true});
    // Each step runs only while code stays 0: leftovers removed, bytes written, then Valider; the
    // first nonzero code is reported through EchecSurFichier.
    if (code == 0) {
        fichier.RetirerRestes();
        code = fichier.Ecrire(octets);
    }
    if (code == 0) code = fichier.Valider();
    return code == 0 ? Succes : EchecSurFichier(code, chemin);
}

Resultat<NatureChemin> SystemeWin32::Examiner(const std::string& chemin) {
    auto large = CheminLarge(chemin);
    if (!large.ok()) return large.erreur();
    // The call is made directly rather than through Attributs so that a missing path becomes
    // NatureChemin::Absent instead of an error.
    const DWORD attributs = ::GetFileAttributesW(large->c_str());
    if (attributs == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        if (EstAbsent(code)) return NatureChemin::Absent;
        return DepuisCodeWin32(code);
    }
    // Anything that is not a folder is reported as Fichier.
    return (attributs & FILE_ATTRIBUTE_DIRECTORY) ? NatureChemin::Dossier : NatureChemin::Fichier;
}

Erreur SystemeWin32::CreerDossier(const std::string& chemin) {
    auto large = CheminLarge(chemin);
    if (!large.ok()) return large.erreur();
    // An existing folder fails here too, since CreateDirectoryW reports ERROR_ALREADY_EXISTS.
    return ::CreateDirectoryW(large->c_str(), nullptr) ? Succes : DepuisCodeWin32(::GetLastError());
}

Resultat<std::unique_ptr<ListeurDossiers>> SystemeWin32::CreerListeur() { return CreerListeurFso(); }

std::string SystemeWin32::Joindre(const std::string& dossier, std::string_view nom) const {
    // A backslash is always added, with no check for one already ending dossier: "C:\A" and "b"
    // give "C:\A\b".
    return dossier + "\\" + std::string(nom);
}

// Every byte has a character in the ANSI code pages of this system's era
// (unassigned bytes of 1252 come through as the control characters of the same
// number), so decoding loses nothing and encoding gives the same bytes back.
std::string SystemeWin32::DepuisCodePage(std::string_view octets) const {
    std::wstring large;
    // An empty input skips both calls, which would fail on a zero length; the first call sizes the
    // buffer, the second fills it.
    if (!octets.empty()) {
        const int taille = ::MultiByteToWideChar(CP_ACP, 0, octets.data(), static_cast<int>(octets.size()),
                                                 nullptr, 0);
        large.resize(static_cast<std::size_t>(taille));
        ::MultiByteToWideChar(CP_ACP, 0, octets.data(), static_cast<int>(octets.size()), large.data(), taille);
    }
    return Etroit(large);
}

Resultat<std::string> SystemeWin32::NomUtilisateur() {
    // The buffer starts at 64 characters and is grown to whatever size the system asks for.
    std::wstring nom(64, L'\0');
    for (;;) {
        DWORD taille = static_cast<DWORD>(nom.size());
        if (::GetUserNameW(nom.data(), &taille)) {
            // The size counts the terminating NUL.
            nom.resize(taille > 0 ? taille - 1 : 0);
            // The whole name, however long it is.
            return Etroit(nom);
        }
        const DWORD code = ::GetLastError();
        // Any other failure, or a wanted size no larger than the buffer, would loop forever, so it
        // ends as an error.
        if (code != ERROR_INSUFFICIENT_BUFFER || taille <= nom.size()) return DepuisCodeWin32(code);
        nom.resize(taille);
    }
}

Resultat<std::string> SystemeWin32::DossierProgramme() const {
    // An empty folder, as given when the executable's folder could not be found, reads as
    // ERR_CHEMIN_INTROUVABLE.
    if (dossierProgramme_.empty()) return ERR_CHEMIN_INTROUVABLE;
    return dossierProgramme_;
}

// Paths ignore case here: the folder is upper-cased, every alphabet alike.
std::string SystemeWin32::NormaliserDossier(std::string dossier) const {
    std::wstring large = Large(dossier);
    if (!large.empty()) ::CharUpperBuffW(large.data(), static_cast<DWORD>(large.size()));
    return Etroit(large);
}

std::string SystemeWin32::TexteErreurSysteme(std::int32_t code) const {
    // The signed code is reinterpreted as the unsigned Win32 code: -1 becomes 4294967295.
    return TexteErreurWindows(static_cast<unsigned long>(code));
}

Resultat<std::string> DossierExecutable() {
    // The buffer starts at MAX_PATH and doubles while the path fills it: 260, 520 and on to 33280,
    // where a full buffer ends as ERR_CHEMIN_INTROUVABLE.
    std::wstring chemin(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, chemin.data(), static_cast<DWORD>(chemin.size()));
        if (n == 0) return DepuisCodeWin32(::GetLastError());
        // A path that filled the buffer may have been cut.
        if (n < chemin.size()) {
            chemin.resize(n);
            // DossierParent drops the file name and keeps the folder.
            return DossierParent(Etroit(chemin));
        }
        if (chemin.size() >= 32768) return ERR_CHEMIN_INTROUVABLE;
        chemin.resize(chemin.size() * 2);
    }
}

}  // namespace maj::win32
