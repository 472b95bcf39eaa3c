/*
 * Implements natif.h on POSIX. Each call returns errno, or 0 on success, so callers can name the
 * failure with strerror. Whole reads, folder listings and whole-file replacement go to maj::posix
 * and maj::natif helpers. The lock is an flock on an open descriptor, polled until a deadline, and
 * folder names pass through Windows-1252 conversion in both directions.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "natif.h"
#include "platform/fichier_entier.h"
#include "platform/posix/code_page.h"
#include "platform/posix/fichiers_natifs.h"

namespace composant_dba::natif {
namespace {

Code Errno() { return static_cast<Code>(errno); }

}  // namespace

// Plain concatenation with "/" and no normalising: "d/" and "X" give "d//X".
std::string Joindre(const std::string& dossier, std::string_view nom) { return dossier + "/" + std::string(nom); }

Code LireTout(const std::string& chemin, std::size_t maximum, std::string& octets) {
    return static_cast<Code>(maj::posix::LireTout(chemin, maximum, octets));
}

bool EstTropGrand(Code code) { return code == EFBIG; }

// Mode 0600 (owner read and write) applies only to a new file; a replaced file keeps its rights.
Code RemplacerFichier(const std::string& chemin, std::string_view octets) {
    return maj::natif::EcrireEntier(chemin, octets, {.lien = maj::natif::Lien::Remplace,
                                                     .ecritureExigee = false,
                                                     .droitsGardes = true,
                                                     .modeSiNouveau = 0600,
                                                     .durable = true});
}

Code Supprimer(const std::string& chemin) { return ::unlink(chemin.c_str()) == 0 ? 0 : Errno(); }

// The error_code overload throws nothing, and a folder that already exists is no error, so Creer
// may call this on every run.
Code CreerDossiers(const std::string& dossier) {
    std::error_code erreur;
    std::filesystem::create_directories(dossier, erreur);
    return static_cast<Code>(erreur.value());
}

Code FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms) {
    return static_cast<Code>(maj::posix::FichiersReguliers(dossier, noms));
}

// lstat does not follow links, so a dangling link still counts as existing.
bool Existe(const std::string& chemin) {
    struct stat etat{};
    return ::lstat(chemin.c_str(), &etat) == 0;
}

bool EstDossier(const std::string& chemin) {
    struct stat etat{};
    return ::stat(chemin.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}

std::string TexteErreur(Code code) { return std::strerror(static_cast<int>(code)); }

FichierLu::~FichierLu() {
    if (poignee_ >= 0) ::close(static_cast<int>(poignee_));
}

Code FichierLu::Ouvrir(const std::string& chemin) {
    // Non-blocking, so that a pipe at this name cannot hold the caller.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Errno();
    // Stored before fstat, so the destructor closes the descriptor even when fstat fails.
    poignee_ = fd;
    struct stat etat{};
    if (::fstat(fd, &etat) != 0) return Errno();
    regulier_ = S_ISREG(etat.st_mode);
    taille_ = static_cast<std::uint64_t>(etat.st_size);
    return 0;
}

// Loops until taille bytes are read, the file ends (read gives 0) or an error occurs; EINTR is
// retried. On an error, lus keeps the bytes already read. Because of O_NONBLOCK, a pipe with a
// writer but no data gives EAGAIN, which is returned.
Code FichierLu::Lire(char* tampon, std::size_t taille, std::size_t& lus) {
    lus = 0;
    while (lus < taille) {
        const ssize_t n = ::read(static_cast<int>(poignee_), tampon + lus, taille - lus);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Errno();
        if (n == 0) break;
        lus += static_cast<std::size_t>(n);
    }
    return 0;
}

// If open fails, etat_ stays Echec and the code is kept. Polling every 10 ms, a 5000 ms bound
// gives about 500 tries, and one try is made even with a zero bound. The lock ends when the
// destructor closes the descriptor or when the process ends.
Verrou::Verrou(const std::string& chemin, std::chrono::milliseconds delai) {
    const int fd = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        code_ = Errno();
        return;
    }
    poignee_ = fd;
    // Asked again at short intervals rather than waited for in the kernel,
    // so that the wait ends at its bound.
    const auto limite = std::chrono::steady_clock::now() + delai;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            etat_ = Etat::Tenu;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            code_ = Errno();
            return;
        }
        if (std::chrono::steady_clock::now() >= limite) {
            etat_ = Etat::Occupe;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Verrou::~Verrou() {
    if (poignee_ >= 0) ::close(static_cast<int>(poignee_));
}

// Folders cross through the program's code page, Windows-1252.
Resultat<std::string> CheminDeTexte(const std::string& texte) { return maj::posix::Encoder1252(texte); }

std::string TexteDeChemin(const std::string& chemin) { return maj::posix::Decoder1252(chemin); }

// The 32-byte buffer holds the 20 characters of the format with room to spare.
std::string MaintenantUtc() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char texte[32];
    std::strftime(texte, sizeof texte, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return texte;
}

}  // namespace composant_dba::natif
