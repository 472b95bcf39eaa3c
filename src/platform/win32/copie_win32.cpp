// The update file copy on Windows, made inside the program: no process and
// no console per file. Each file is written whole beside its destination
// (platform/fichier_entier.h) and renamed over it once complete: whatever
// lay at the name (a file, a link) is replaced, never written through, and a
// copy that fails leaves the previous file whole. The copy keeps what the
// system's copy command keeps: the source's last write time and its
// attributes, read-only aside (a copy is left writable); a file in place,
// read-only or not, is replaced all the same, as a forced copy does, and the
// new file takes the rights its folder gives a new file.

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/copie_par_blocs.h"
#include "platform/fichier_entier.h"
#include "platform/win32/erreurs_win32.h"
#include "platform/win32/fichiers_natifs.h"
#include "platform/win32/systeme_win32.h"
#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

constexpr DWORD TailleBloc = 1 << 20;

constexpr DWORD AttributsCopies =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class CopieEnCours : public CopieParBlocs {
public:
    CopieEnCours(const std::string& source, const std::string& dossier, std::map<std::string, natif::Restes>& restes) {
        fichier_.emplace();
        if (const DWORD erreur = Commencer(source, dossier, restes)) Terminer(erreur);
    }

private:
    DWORD Commencer(const std::string& source, const std::string& dossier,
                    std::map<std::string, natif::Restes>& restes) {
        // Others may go on reading, writing or renaming the source meanwhile.
        source_.emplace(::CreateFileW(Large(source).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!source_->ouverte()) return ::GetLastError();
        // Only a file on disk is copied: a pipe could block, a device never end.
        if (::GetFileType(source_->get()) != FILE_TYPE_DISK) return ERROR_INVALID_FUNCTION;
        if (!::GetFileInformationByHandle(source_->get(), &etatSource_)) return ::GetLastError();
        if (etatSource_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
        reste_ = (static_cast<std::uint64_t>(etatSource_.nFileSizeHigh) << 32) | etatSource_.nFileSizeLow;

        const std::string nom = source.substr(source.find_last_of("\\/") + 1);
        restes.try_emplace(dossier, dossier).first->second.Retirer(nom);
        return fichier_->Ouvrir(dossier + "\\" + nom, {.lien = natif::Lien::Remplace,
                                                       .ecritureExigee = false,
                                                       .droitsGardes = false,
                                                       .modeSiNouveau = 0,
                                                       .durable = false});
    }

    void CopierUnBloc() override {
        const HANDLE cible = reinterpret_cast<HANDLE>(fichier_->Poignee());
        if (reste_ == 0) {
            Terminer(Achever(cible));
            return;
        }
        if (tampon_.empty()) tampon_.resize(TailleBloc);
        DWORD lus = 0;
        const DWORD demande = static_cast<DWORD>(std::min<std::uint64_t>(reste_, tampon_.size()));
        if (!::ReadFile(source_->get(), tampon_.data(), demande, &lus, nullptr)) {
            Terminer(::GetLastError());
            return;
        }
        // A source that became shorter than it was: what it holds is copied.
        if (lus == 0) {
            reste_ = 0;
            return;
        }
        if (const DWORD erreur = EcrireTout(cible, std::string_view(tampon_.data(), lus))) {
            Terminer(erreur);
            return;
        }
        reste_ -= std::min<std::uint64_t>(reste_, lus);
    }

    // The source's time and attributes, then the complete file in place. Not
    // flushed to disk, as a copy command does not: the rename puts the
    // complete file in place or nothing.
    DWORD Achever(HANDLE cible) {
        FILE_BASIC_INFO base{};
        base.LastWriteTime.LowPart = etatSource_.ftLastWriteTime.dwLowDateTime;
        base.LastWriteTime.HighPart = static_cast<LONG>(etatSource_.ftLastWriteTime.dwHighDateTime);
        const DWORD attributs = etatSource_.dwFileAttributes & AttributsCopies;
        base.FileAttributes = attributs != 0 ? attributs : FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(cible, FileBasicInfo, &base, sizeof base)) return ::GetLastError();
        return fichier_->Valider();
    }

    // A copy that failed drops its temporary file here.
    void Terminer(DWORD erreur) {
        source_.reset();
        if (erreur != 0) fichier_.reset();
        Finir(erreur == 0 ? Succes : DepuisCodeWin32(erreur));
    }

    std::optional<Poignee> source_;
    std::optional<natif::FichierEntier> fichier_;
    BY_HANDLE_FILE_INFORMATION etatSource_{};
    std::string tampon_;
    std::uint64_t reste_ = 0;
};

// A copy that was never started, since it could only have failed: it has
// ended, with the reason.
class CopieEchouee : public CopieParBlocs {
public:
    explicit CopieEchouee(Erreur erreur) { Finir(erreur); }

private:
    void CopierUnBloc() override {}
};

}  // namespace

Resultat<std::unique_ptr<CopieLancee>> SystemeWin32::DemarrerCopie(const std::string& fichier,
                                                                     const std::string& dossier) {
    if (auto source = CheminLarge(fichier); !source.ok()) return source.erreur();
    auto large = CheminLarge(dossier);
    if (!large.ok()) return large.erreur();
    // The folder must exist: the copy fails rather than create it.
    const DWORD attributs = ::GetFileAttributesW(large->c_str());
    if (attributs == INVALID_FILE_ATTRIBUTES || !(attributs & FILE_ATTRIBUTE_DIRECTORY)) {
        const DWORD code = attributs == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_DIRECTORY;
        return std::unique_ptr<CopieLancee>(std::make_unique<CopieEchouee>(DepuisCodeWin32(code)));
    }
    return std::unique_ptr<CopieLancee>(std::make_unique<CopieEnCours>(fichier, dossier, restes_));
}

}  // namespace maj::win32
