#include "platform/posix/fichiers_natifs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace maj::posix {

Descripteur::~Descripteur() {
    if (fd_ >= 0) ::close(fd_);
}

int Descripteur::Fermer() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

int EcrireTout(int fd, std::string_view octets) {
    while (!octets.empty()) {
        const ssize_t ecrits = ::write(fd, octets.data(), octets.size());
        if (ecrits < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (ecrits == 0) return EIO;  // no progress: would loop for ever
        octets.remove_prefix(static_cast<std::size_t>(ecrits));
    }
    return 0;
}

int LireTout(const std::string& chemin, std::size_t maximum, std::string& octets) {
    Descripteur fichier(::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fichier.ouvert()) return errno;
    struct stat etat{};
    if (::fstat(fichier.fd(), &etat) != 0) return errno;
    if (!S_ISREG(etat.st_mode)) return EINVAL;  // a pipe could block, a device never end
    octets.clear();
    char tampon[65536];
    for (;;) {
        const ssize_t lus = ::read(fichier.fd(), tampon, sizeof tampon);
        if (lus < 0 && errno == EINTR) continue;
        if (lus < 0) return errno;
        if (lus == 0) return 0;
        octets.append(tampon, static_cast<std::size_t>(lus));
        if (octets.size() > maximum) return EFBIG;
    }
}

namespace {

constexpr std::string_view MarqueTemporaire = ".majserveur-";
constexpr std::string_view SuffixeTemporaire = ".tmp";
constexpr std::size_t LongueurAleatoire = 6;  // the XXXXXX of the model

bool EstAleatoire(std::string_view texte) {
    if (texte.size() != LongueurAleatoire) return false;
    for (const char c : texte)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the temporary files that replacements of `chemin` left behind, and
// only those: regular files named exactly as the program names them.
void RetirerTemporairesLaisses(const std::string& chemin) {
    const std::string dossier = DossierParent(chemin);
    const std::string prefixe = chemin.substr(chemin.find_last_of('/') + 1) + std::string(MarqueTemporaire);
    DIR* flux = ::opendir(dossier.c_str());
    if (flux == nullptr) return;  // the replacement fails or succeeds on its own
    while (const dirent* entree = ::readdir(flux)) {
        const std::string_view nom = entree->d_name;
        if (!nom.starts_with(prefixe) || !nom.ends_with(SuffixeTemporaire)) continue;
        const std::string_view milieu =
            nom.substr(prefixe.size(), nom.size() - prefixe.size() - SuffixeTemporaire.size());
        struct stat etat{};
        if (EstAleatoire(milieu) && ::fstatat(::dirfd(flux), entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(etat.st_mode))
            static_cast<void>(::unlinkat(::dirfd(flux), entree->d_name, 0));  // absorbed: tried again next time
    }
    ::closedir(flux);
}

// Whether the regular file at `chemin` may be written, as its own
// permissions, its file system and the system's rules say: the rename that
// replaces it asks only the folder, which would let a read-only file be
// rewritten all the same. Opened without truncating or waiting, so that a
// pipe put there meanwhile is neither blocked on nor written. (The update
// file copy does not ask: it replaces whatever lies at its destination, as
// a forced copy does.)
int OuvrableEnEcriture(const std::string& chemin) {
    Descripteur fichier(::open(chemin.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fichier.ouvert()) return errno;
    struct stat etat{};
    if (::fstat(fichier.fd(), &etat) != 0) return errno;
    return S_ISREG(etat.st_mode) ? 0 : EINVAL;
}

int Remplacer(Remplacement& remplacement, const std::string& chemin, NomTemporaire nom, const struct stat* ancien,
              mode_t modeSiNouveau, std::string_view octets) {
    int erreur = ancien != nullptr && S_ISREG(ancien->st_mode) ? OuvrableEnEcriture(chemin) : 0;
    if (erreur == 0) erreur = remplacement.Commencer(chemin, nom, ancien, modeSiNouveau);
    if (erreur == 0) erreur = EcrireTout(remplacement.fd(), octets);
    if (erreur == 0) erreur = remplacement.Poser(true);
    return erreur;
}

}  // namespace

Remplacement::~Remplacement() {
    if (fd_) fd_.reset();
    if (!temporaire_.empty()) ::unlink(temporaire_.c_str());
}

int Remplacement::Commencer(const std::string& chemin, NomTemporaire nom, const struct stat* ancien,
                            mode_t modeSiNouveau) {
    chemin_ = chemin;
    std::string modele = chemin;
    int longueurSuffixe = 0;
    if (nom == NomTemporaire::DuProgramme) {
        RetirerTemporairesLaisses(chemin);
        modele.append(MarqueTemporaire).append("XXXXXX").append(SuffixeTemporaire);
        longueurSuffixe = static_cast<int>(SuffixeTemporaire.size());
    } else {
        modele.append(".XXXXXX");
    }
    const int fd = ::mkostemps(modele.data(), longueurSuffixe, O_CLOEXEC);
    if (fd < 0) return errno;
    fd_.emplace(fd);
    temporaire_ = std::move(modele);

    mode_t mode = modeSiNouveau;
    if (ancien != nullptr) {
        mode = ancien->st_mode & 07777;
        // Absorbed when refused: the file then belongs to the user running the program.
        if (ancien->st_uid != ::geteuid() || ancien->st_gid != ::getegid())
            static_cast<void>(::fchown(fd, ancien->st_uid, ancien->st_gid));
    } else {
        const mode_t masque = ::umask(0);
        ::umask(masque);
        mode &= ~masque;
    }
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

int Remplacement::Poser(bool durable) {
    int erreur = 0;
    if (durable && ::fsync(fd_->fd()) != 0) erreur = errno;
    if (const int fermeture = fd_->Fermer(); erreur == 0) erreur = fermeture;
    fd_.reset();
    if (erreur != 0) return erreur;
    if (::rename(temporaire_.c_str(), chemin_.c_str()) != 0) return errno;
    temporaire_.clear();
    if (durable) {
        // The rename itself lasts once the folder is on disk. Absorbed when
        // that flush fails: the new content is in place all the same.
        Descripteur dossier(::open(DossierParent(chemin_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dossier.ouvert()) static_cast<void>(::fsync(dossier.fd()));
    }
    return 0;
}

int RemplacerFichier(const std::string& chemin, std::string_view octets, mode_t modeSiNouveau) {
    struct stat ancien{};
    const bool existe = ::stat(chemin.c_str(), &ancien) == 0;
    Remplacement remplacement;
    return Remplacer(remplacement, chemin, NomTemporaire::Anonyme, existe ? &ancien : nullptr, modeSiNouveau, octets);
}

int RemplacerFichierDuProgramme(const std::string& chemin, std::string_view octets, mode_t modeSiNouveau) {
    std::string cible = chemin;
    struct stat ancien{};
    if (::lstat(chemin.c_str(), &ancien) == 0 && S_ISLNK(ancien.st_mode)) {
        char* resolu = ::realpath(chemin.c_str(), nullptr);
        if (resolu == nullptr) return errno;
        cible = resolu;
        std::free(resolu);
    }
    const bool existe = ::stat(cible.c_str(), &ancien) == 0;
    Remplacement remplacement;
    return Remplacer(remplacement, cible, NomTemporaire::DuProgramme, existe ? &ancien : nullptr, modeSiNouveau,
                     octets);
}

int FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms) {
    DIR* flux = ::opendir(dossier.c_str());
    if (flux == nullptr) return errno;
    noms.clear();
    errno = 0;
    while (const dirent* entree = ::readdir(flux)) {
        struct stat etat{};
        if (::fstatat(::dirfd(flux), entree->d_name, &etat, 0) == 0 && S_ISREG(etat.st_mode))
            noms.emplace_back(entree->d_name);
        errno = 0;
    }
    const int erreur = errno;
    ::closedir(flux);
    return erreur;
}

std::string DossierParent(const std::string& chemin) {
    const auto barre = chemin.find_last_of('/');
    if (barre == std::string::npos) return ".";
    if (barre == 0) return "/";
    return chemin.substr(0, barre);
}

}  // namespace maj::posix
