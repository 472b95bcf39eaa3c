// A file written whole on POSIX: a temporary file made with mkostemps beside
// the target, locked (flock) from its creation to its rename, renamed over
// the target.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/fichier_entier.h"
#include "platform/posix/fichiers_natifs.h"

namespace maj::natif {

using posix::Descripteur;
using posix::DossierParent;

namespace {

Code Errno() { return static_cast<Code>(errno); }

std::string NomDans(const std::string& chemin) { return chemin.substr(chemin.find_last_of('/') + 1); }

// The longest name the folder's file system takes.
std::size_t LimiteNom(const std::string& dossier) {
    const long limite = ::pathconf(dossier.c_str(), _PC_NAME_MAX);
    return limite > 0 ? static_cast<std::size_t>(limite) : 255;
}

bool MemeFichier(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the regular file at `chemin` may be written, as its own
// permissions, its file system and the system's rules say: the rename that
// replaces it asks only the folder, which would let a read-only file be
// rewritten all the same. Opened without truncating or waiting, so that a
// pipe put there meanwhile is neither blocked on nor written.
Code OuvrableEnEcriture(const std::string& chemin) {
    Descripteur fichier(::open(chemin.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fichier.ouvert()) return Errno();
    struct stat etat{};
    if (::fstat(fichier.fd(), &etat) != 0) return Errno();
    return S_ISREG(etat.st_mode) ? 0 : EINVAL;
}

// Attributes of these name spaces belong to the system's security policy:
// one it refuses to set on the new file is left to the policy. Any other
// (the ACL, "system.posix_acl_access"; the users' own) is kept or the
// replacement fails.
bool AttributDePolitique(std::string_view nom) { return nom.starts_with("security.") || nom.starts_with("trusted."); }

// The extended attributes of the file at `source`, its ACL among them, onto
// the new file; an ACL the new file inherited from its folder and the old
// file did not have goes.
Code CopierAttributsEtendus(const std::string& source, int fd) {
    std::string noms;
    for (;;) {
        const ssize_t taille = ::llistxattr(source.c_str(), nullptr, 0);
        if (taille < 0) return errno == ENOTSUP ? 0 : Errno();
        noms.assign(static_cast<std::size_t>(taille), '\0');
        const ssize_t lue = ::llistxattr(source.c_str(), noms.data(), noms.size());
        if (lue >= 0) {
            noms.resize(static_cast<std::size_t>(lue));
            break;
        }
        if (errno != ERANGE) return Errno();  // grew meanwhile: asked again
    }
    bool aclAncienne = false;
    for (std::size_t debut = 0; debut < noms.size();) {
        const std::string nom = noms.c_str() + debut;
        debut += nom.size() + 1;
        if (nom == "system.posix_acl_access") aclAncienne = true;
        std::string valeur;
        ssize_t lue = -1;
        do {
            const ssize_t taille = ::lgetxattr(source.c_str(), nom.c_str(), nullptr, 0);
            if (taille < 0) break;
            valeur.assign(static_cast<std::size_t>(taille), '\0');
            lue = ::lgetxattr(source.c_str(), nom.c_str(), valeur.data(), valeur.size());
        } while (lue < 0 && errno == ERANGE);
        if (lue < 0) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return Errno();
        }
        if (::fsetxattr(fd, nom.c_str(), valeur.data(), static_cast<std::size_t>(lue), 0) != 0 &&
            !((errno == EPERM || errno == EACCES || errno == ENOTSUP) && AttributDePolitique(nom)))
            return Errno();
    }
    if (!aclAncienne && ::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA &&
        errno != ENOTSUP)
        return Errno();
    return 0;
}

// Removes the temporary file at `chemin` when its writer is gone: nobody
// holds its lock, and it is still the file that was opened. Every failure
// leaves it (absorbed: the next run tries again).
void RetirerSiAbandonne(const std::string& chemin) {
    int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(chemin.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    Descripteur fichier(fd);
    if (!fichier.ouvert()) return;
    struct stat parDescripteur{};
    struct stat parNom{};
    if (::fstat(fichier.fd(), &parDescripteur) != 0 || !S_ISREG(parDescripteur.st_mode)) return;
    // Held: its writer is at work. A lock that cannot be asked for at all
    // (a file system without locks) tells nothing: the file stays.
    if (::flock(fichier.fd(), LOCK_EX | LOCK_NB) != 0) return;
    if (::lstat(chemin.c_str(), &parNom) != 0 || !MemeFichier(parNom, parDescripteur)) return;
    static_cast<void>(::unlink(chemin.c_str()));
}

}  // namespace

struct FichierEntier::Etat {
    std::string cible;
    std::string temporaire;  // empty once put in place
    std::optional<Descripteur> fichier;
    // The lock's own descriptor, so that the lock outlives the closing of
    // `fichier` (which reports a late write error) until the rename.
    std::optional<Descripteur> verrou;
    Options options;
};

FichierEntier::FichierEntier() = default;

FichierEntier::~FichierEntier() {
    if (!etat_) return;
    // Removed while still locked, so that no cleaner takes it for a leftover first.
    if (!etat_->temporaire.empty()) ::unlink(etat_->temporaire.c_str());
}

Code FichierEntier::Ouvrir(const std::string& chemin, const Options& options) {
    etat_ = std::make_unique<Etat>();
    etat_->options = options;
    etat_->cible = chemin;
    struct stat ancien{};
    bool fichierEnPlace = false;
    if (options.lien == Lien::Suivi) {
        if (::lstat(chemin.c_str(), &ancien) == 0 && S_ISLNK(ancien.st_mode)) {
            char* resolu = ::realpath(chemin.c_str(), nullptr);
            if (resolu == nullptr) return Errno();
            etat_->cible = resolu;
            std::free(resolu);
        }
        fichierEnPlace = ::stat(etat_->cible.c_str(), &ancien) == 0 && S_ISREG(ancien.st_mode);
    } else {
        fichierEnPlace = ::lstat(chemin.c_str(), &ancien) == 0 && S_ISREG(ancien.st_mode);
    }
    if (fichierEnPlace && options.ecritureExigee)
        if (const Code erreur = OuvrableEnEcriture(etat_->cible)) return erreur;

    const std::string dossier = DossierParent(etat_->cible);
    const std::string garde = PartieGardee(NomDans(etat_->cible), LimiteNom(dossier), false);
    for (int essai = 0;; ++essai) {
        std::string modele = dossier + "/" + garde + std::string(MarqueTemporaire) + "XXXXXX" +
                             std::string(SuffixeTemporaire);
        Descripteur fichier(::mkostemps(modele.data(), static_cast<int>(SuffixeTemporaire.size()), O_CLOEXEC));
        if (!fichier.ouvert()) return Errno();
        // Absorbed when the file system has no locks: the file is then never
        // taken for a leftover either (see RetirerSiAbandonne).
        while (::flock(fichier.fd(), LOCK_EX) != 0 && errno == EINTR) {
        }
        // A cleaner may have removed it between its creation and the lock:
        // then another name.
        struct stat parDescripteur{};
        struct stat parNom{};
        if (::fstat(fichier.fd(), &parDescripteur) == 0 && parDescripteur.st_nlink > 0 &&
            ::lstat(modele.c_str(), &parNom) == 0 && MemeFichier(parDescripteur, parNom)) {
            etat_->verrou.emplace(::fcntl(fichier.fd(), F_DUPFD_CLOEXEC, 0));
            if (!etat_->verrou->ouvert()) {
                const Code erreur = Errno();
                ::unlink(modele.c_str());
                return erreur;
            }
            etat_->fichier.emplace(fichier.Liberer());
            etat_->temporaire = std::move(modele);
            break;
        }
        if (essai >= 100) return EEXIST;
    }

    const int fd = etat_->fichier->fd();
    if (fichierEnPlace && options.droitsGardes) {
        // Absorbed when refused: the file then belongs to the user running the program.
        if (ancien.st_uid != ::geteuid() || ancien.st_gid != ::getegid())
            static_cast<void>(::fchown(fd, ancien.st_uid, ancien.st_gid));
        if (::fchmod(fd, ancien.st_mode & 07777) != 0) return Errno();
        return CopierAttributsEtendus(etat_->cible, fd);
    }
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return ::fchmod(fd, static_cast<mode_t>(options.modeSiNouveau) & ~masque & 07777) == 0 ? 0 : Errno();
}

Code FichierEntier::Ecrire(std::string_view octets) { return static_cast<Code>(posix::EcrireTout(etat_->fichier->fd(), octets)); }

std::intptr_t FichierEntier::Poignee() const { return etat_->fichier->fd(); }

void FichierEntier::RetirerRestes() { Restes(DossierParent(etat_->cible)).Retirer(NomDans(etat_->cible)); }

Code FichierEntier::Valider() {
    Code erreur = 0;
    if (etat_->options.durable && ::fsync(etat_->fichier->fd()) != 0) erreur = Errno();
    if (const int fermeture = etat_->fichier->Fermer(); erreur == 0) erreur = static_cast<Code>(fermeture);
    etat_->fichier.reset();
    if (erreur != 0) return erreur;
    if (::rename(etat_->temporaire.c_str(), etat_->cible.c_str()) != 0) return Errno();
    etat_->temporaire.clear();
    etat_->verrou.reset();
    if (etat_->options.durable) {
        // The rename itself lasts once the folder is on disk. Absorbed when
        // that flush fails: the new content is in place all the same.
        Descripteur dossier(::open(DossierParent(etat_->cible).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dossier.ouvert()) static_cast<void>(::fsync(dossier.fd()));
    }
    return 0;
}

Restes::Restes(const std::string& dossier) : dossier_(dossier), limiteNom_(LimiteNom(dossier)) {
    DIR* flux = ::opendir(dossier.c_str());
    if (flux == nullptr) return;
    while (const dirent* entree = ::readdir(flux)) {
        const std::string_view nom = entree->d_name;
        if (auto cible = CibleDuTemporaire(nom, false)) parCible_.emplace(std::string(*cible), std::string(nom));
    }
    ::closedir(flux);
}

void Restes::Retirer(std::string_view nomCible) {
    const auto [debut, fin] = parCible_.equal_range(PartieGardee(nomCible, limiteNom_, false));
    for (auto it = debut; it != fin; ++it) RetirerSiAbandonne(dossier_ + "/" + it->second);
    parCible_.erase(debut, fin);
}

}  // namespace maj::natif
