/*
 * Wraps raw POSIX file calls in helpers that return errno values, 0 on success. Descripteur owns
 * one descriptor and closes it on destruction unless it was closed early or given up. EcrireTout
 * and LireTout loop until all bytes are written or read, FichiersReguliers lists a folder, and
 * DossierParent cuts a path.
 */
#include "platform/posix/fichiers_natifs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace maj::posix {

Descripteur::~Descripteur() {
    if (fd_ >= 0) ::close(fd_);
}

int Descripteur::Fermer() {
    const int fd = fd_;
    fd_ = -1;
    // fd_ is set to -1 before close is called, so the destructor never closes this number again,
    // even when close fails.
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
        // The size is checked after each append, so up to one buffer (65536 bytes) past `maximum`
        // is read before EFBIG is returned.
        if (octets.size() > maximum) return EFBIG;
    }
}

int FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms) {
    DIR* flux = ::opendir(dossier.c_str());
    if (flux == nullptr) return errno;
    noms.clear();
    // errno is cleared before each readdir, so a null return with errno still 0 means the end of
    // the folder rather than an error. An entry whose fstatat fails is skipped without ending the
    // listing.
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

// For example, "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string DossierParent(const std::string& chemin) {
    const auto barre = chemin.find_last_of('/');
    if (barre == std::string::npos) return ".";
    if (barre == 0) return "/";
    return chemin.substr(0, barre);
}

}  // namespace maj::posix
