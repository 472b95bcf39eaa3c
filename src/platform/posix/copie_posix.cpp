// The update file copy on POSIX, made inside the program. Each file is
// written beside its destination under a temporary name and renamed over it
// once complete: whatever lay at the name (a file, a link, a pipe, a device)
// is replaced, never opened, and a copy that fails (a full disk) leaves the
// previous file whole. The copy is awaited by ShellAndWait: each
// wait copies blocks for at most its delay, so that the runner serves the
// windows between them, and no process is left behind when the program ends.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/posix/erreurs_posix.h"
#include "platform/posix/fichiers_natifs.h"
#include "platform/posix/systeme_posix.h"

namespace maj::posix {
namespace {

constexpr std::size_t TailleBloc = 1 << 20;

class CopieEnCours : public CopieLancee {
public:
    CopieEnCours(const std::string& source, const std::string& dossier) {
        remplacement_.emplace();
        if (const int erreur = Commencer(source, dossier)) Finir(erreur);
    }

    Resultat<bool> EstTermine() override { return termine_; }
    std::optional<Erreur> Issue() const override {
        if (!termine_) return std::nullopt;
        return erreur_ == 0 ? Succes : DepuisErrno(erreur_);
    }

    Erreur Attendre(std::chrono::milliseconds delai) override {
        const auto fin = std::chrono::steady_clock::now() + delai;
        while (!termine_) {
            const auto debut = std::chrono::steady_clock::now();
            CopierUnBloc();
            const auto maintenant = std::chrono::steady_clock::now();
            // Stops before a block that would end after the delay.
            if (maintenant + (maintenant - debut) > fin) break;
        }
        return Succes;
    }

private:
    int Commencer(const std::string& source, const std::string& dossier) {
        // Without waiting, should the source have become a pipe since it was listed.
        source_.emplace(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!source_->ouvert()) return errno;
        struct stat etatSource{};
        if (::fstat(source_->fd(), &etatSource) != 0) return errno;
        if (!S_ISREG(etatSource.st_mode)) return EINVAL;
        reste_ = static_cast<std::size_t>(etatSource.st_size);

        // The folder must exist: the copy fails rather than create it.
        struct stat etatDossier{};
        if (::stat(dossier.c_str(), &etatDossier) != 0) return errno;
        if (!S_ISDIR(etatDossier.st_mode)) return ENOTDIR;

        const std::string destination = dossier + "/" + source.substr(source.find_last_of('/') + 1);
        // A regular file in place keeps its mode and owner, as an overwrite
        // would; anything else at the name is replaced by a file of the
        // source's mode, as a new copy.
        struct stat ancien{};
        const bool fichierEnPlace = ::lstat(destination.c_str(), &ancien) == 0 && S_ISREG(ancien.st_mode);
        return remplacement_->Commencer(destination, NomTemporaire::DuProgramme, fichierEnPlace ? &ancien : nullptr,
                                       etatSource.st_mode & 07777);
    }

    void CopierUnBloc() {
        if (reste_ == 0) {
            // Not flushed to disk, as a copy command does not: the rename
            // puts the complete file in place or nothing.
            Finir(remplacement_->Poser(false));
            return;
        }
        ssize_t copies = ::copy_file_range(source_->fd(), nullptr, remplacement_->fd(), nullptr,
                                           std::min(reste_, TailleBloc), 0);
        if (copies < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            copies = CopierParLectures();
        if (copies < 0) {
            if (errno != EINTR) Finir(errno);
            return;
        }
        // A source that became shorter than it was: what it holds is copied.
        if (copies == 0) reste_ = 0;
        reste_ -= std::min(reste_, static_cast<std::size_t>(copies));
    }

    // Where the kernel cannot copy between these two files itself.
    ssize_t CopierParLectures() {
        if (tampon_.empty()) tampon_.resize(TailleBloc);
        const ssize_t lus = ::read(source_->fd(), tampon_.data(), std::min(reste_, tampon_.size()));
        if (lus <= 0) return lus;
        if (const int erreur = EcrireTout(remplacement_->fd(), std::string_view(tampon_.data(), lus))) {
            errno = erreur;
            return -1;
        }
        return lus;
    }

    // The run does not examine the copy's outcome, as it does not a copy
    // command's; it is kept for the journal. A copy that failed drops its
    // temporary file here.
    void Finir(int erreur) {
        termine_ = true;
        erreur_ = erreur;
        source_.reset();
        if (erreur != 0) remplacement_.reset();
    }

    std::optional<Descripteur> source_;
    std::optional<Remplacement> remplacement_;
    std::string tampon_;
    std::size_t reste_ = 0;
    bool termine_ = false;
    int erreur_ = 0;
};

}  // namespace

Resultat<std::unique_ptr<CopieLancee>> SystemePosix::DemarrerCopie(const std::string& fichier,
                                                                  const std::string& dossier) {
    auto source = CheminNatif(fichier);
    if (!source.ok()) return source.erreur();
    auto destination = CheminNatif(dossier);
    if (!destination.ok()) return destination.erreur();
    return std::unique_ptr<CopieLancee>(std::make_unique<CopieEnCours>(*source, *destination));
}

}  // namespace maj::posix
