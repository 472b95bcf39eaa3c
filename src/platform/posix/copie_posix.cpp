// The update file copy on POSIX, made inside the program. Each file is
// written whole beside its destination (platform/fichier_entier.h) and
// renamed over it once complete: whatever lay at the name (a file, a link, a
// pipe, a device) is replaced, never opened, and a copy that fails (a full
// disk) leaves the previous file whole. A regular file in place passes on
// its mode, owner, ACL and extended attributes; a read-only one is replaced
// all the same, as a forced copy does. The copy is awaited by ShellAndWait: each wait
// copies blocks for at most its delay, so that the windows are served
// between them, and no process is left behind when the program ends.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/copie_par_blocs.h"
#include "platform/fichier_entier.h"
#include "platform/posix/erreurs_posix.h"
#include "platform/posix/fichiers_natifs.h"
#include "platform/posix/systeme_posix.h"

namespace maj::posix {
namespace {

constexpr std::size_t TailleBloc = 1 << 20;

class CopieEnCours : public CopieParBlocs {
public:
    CopieEnCours(const std::string& source, const std::string& dossier, std::map<std::string, natif::Restes>& restes) {
        fichier_.emplace();
        if (const int erreur = Commencer(source, dossier, restes)) Terminer(erreur);
    }

private:
    int Commencer(const std::string& source, const std::string& dossier,
                  std::map<std::string, natif::Restes>& restes) {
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

        const std::string nom = source.substr(source.find_last_of('/') + 1);
        restes.try_emplace(dossier, dossier).first->second.Retirer(nom);
        // Anything other than a regular file at the name is replaced by a
        // file of the source's mode, as a new copy.
        return static_cast<int>(fichier_->Ouvrir(dossier + "/" + nom, {.lien = natif::Lien::Remplace,
                                                                       .ecritureExigee = false,
                                                                       .droitsGardes = true,
                                                                       .modeSiNouveau = etatSource.st_mode & 07777,
                                                                       .durable = false}));
    }

    void CopierUnBloc() override {
        if (reste_ == 0) {
            // Not flushed to disk, as a copy command does not: the rename
            // puts the complete file in place or nothing.
            Terminer(static_cast<int>(fichier_->Valider()));
            return;
        }
        const int cible = static_cast<int>(fichier_->Poignee());
        ssize_t copies = ::copy_file_range(source_->fd(), nullptr, cible, nullptr, std::min(reste_, TailleBloc), 0);
        if (copies < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            copies = CopierParLectures(cible);
        if (copies < 0) {
            if (errno != EINTR) Terminer(errno);
            return;
        }
        // A source that became shorter than it was: what it holds is copied.
        if (copies == 0) reste_ = 0;
        reste_ -= std::min(reste_, static_cast<std::size_t>(copies));
    }

    // Where the kernel cannot copy between these two files itself.
    ssize_t CopierParLectures(int cible) {
        if (tampon_.empty()) tampon_.resize(TailleBloc);
        const ssize_t lus = ::read(source_->fd(), tampon_.data(), std::min(reste_, tampon_.size()));
        if (lus <= 0) return lus;
        if (const int erreur = EcrireTout(cible, std::string_view(tampon_.data(), lus))) {
            errno = erreur;
            return -1;
        }
        return lus;
    }

    // A copy that failed drops its temporary file here.
    void Terminer(int erreur) {
        source_.reset();
        if (erreur != 0) fichier_.reset();
        Finir(erreur == 0 ? Succes : DepuisErrno(erreur));
    }

    std::optional<Descripteur> source_;
    std::optional<natif::FichierEntier> fichier_;
    std::string tampon_;
    std::size_t reste_ = 0;
};

}  // namespace

Resultat<std::unique_ptr<CopieLancee>> SystemePosix::DemarrerCopie(const std::string& fichier,
                                                                  const std::string& dossier) {
    auto source = CheminNatif(fichier);
    if (!source.ok()) return source.erreur();
    auto destination = CheminNatif(dossier);
    if (!destination.ok()) return destination.erreur();
    return std::unique_ptr<CopieLancee>(std::make_unique<CopieEnCours>(*source, *destination, restes_));
}

}  // namespace maj::posix
