#include "platform/posix/systeme_posix.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix/code_page.h"
#include "platform/posix/erreurs_posix.h"
#include "platform/fichier_entier.h"
#include "platform/posix/fichiers_natifs.h"
#include "run/constantes.h"

namespace maj::posix {
namespace {

class FichierLecturePosix : public FichierLecture {
public:
    explicit FichierLecturePosix(int fd) : fd_(fd) {}

    Resultat<std::uint64_t> Longueur() override {
        struct stat etat{};
        if (::fstat(fd_.fd(), &etat) != 0) return DepuisErrno(errno);
        return static_cast<std::uint64_t>(etat.st_size);
    }

    Resultat<std::size_t> Lire(char* tampon, std::size_t taille) override {
        for (;;) {
            const ssize_t lus = ::read(fd_.fd(), tampon, taille);
            if (lus >= 0) return static_cast<std::size_t>(lus);
            if (errno != EINTR) return DepuisErrno(errno);
        }
    }

private:
    Descripteur fd_;
};

class ListeurPosix : public ListeurDossiers {
public:
    explicit ListeurPosix(const SystemePosix& systeme) : systeme_(systeme) {}

    Resultat<std::vector<std::string>> FichiersDuDossier(const std::string& dossier) override {
        auto natif = systeme_.CheminNatif(dossier);
        if (!natif.ok()) return natif.erreur();
        std::vector<std::string> noms;
        if (const int erreur = FichiersReguliers(*natif, noms)) return DepuisErrno(erreur);
        std::vector<std::string> fichiers;
        for (const std::string& nom : noms)
            fichiers.push_back(systeme_.Joindre(dossier, systeme_.DepuisNomNatif(nom)));
        return fichiers;
    }

private:
    const SystemePosix& systeme_;
};

}  // namespace

EncodageNoms EncodageNomsDuSysteme() {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return EncodageNoms::Windows1252;  // a locale not installed
    const std::string_view jeu = ::nl_langinfo_l(CODESET, locale);
    const EncodageNoms encodage = jeu == "UTF-8" ? EncodageNoms::Utf8 : EncodageNoms::Windows1252;
    ::freelocale(locale);
    return encodage;
}

SystemePosix::SystemePosix(std::string racinePartage, std::string dossierProgramme, EncodageNoms encodage)
    : racinePartage_(std::move(racinePartage)), dossierProgramme_(std::move(dossierProgramme)), encodage_(encodage) {}

// In UTF-8 the text is the name's bytes, kept as they are even where they
// are not valid UTF-8 (a name another program wrote), so that they reach the
// file again.
std::string SystemePosix::DepuisNomNatif(std::string_view octets) const {
    return encodage_ == EncodageNoms::Utf8 ? std::string(octets) : Decoder1252(octets);
}

Resultat<std::string> SystemePosix::CheminNatif(const std::string& chemin) const {
    auto octets = encodage_ == EncodageNoms::Utf8 ? Resultat<std::string>(chemin) : Encoder1252(chemin);
    if (!octets.ok()) return octets.erreur();
    std::string& natif = *octets;
    // The system would cut the path at a NUL and use another file.
    if (natif.find('\0') != std::string::npos) return ERR_ARGUMENT_INVALIDE;
    // The share's name, as the run names it: the share root stands for it.
    constexpr std::string_view PrefixePartage = constantes::PARTAGE;
    if (natif.compare(0, PrefixePartage.size(), PrefixePartage) == 0 &&
        (natif.size() == PrefixePartage.size() || natif[PrefixePartage.size()] == '\\')) {
        std::string reste = natif.substr(PrefixePartage.size());
        for (char& c : reste)
            if (c == '\\') c = '/';
        return racinePartage_ + reste;
    }
    return natif;
}

// An advisory lock on the file or folder itself: nothing to create or to
// leave behind, and the system lets it go when the process ends, however it
// ends. Close-on-exec, so that no program started later inherits it.
Erreur SystemePosix::Reserver(const std::string& chemin) {
    auto natif = CheminNatif(chemin);
    if (!natif.ok()) return natif.erreur();
    if (reservations_.count(*natif) != 0) return Succes;
    Descripteur verrou(::open(natif->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!verrou.ouvert()) return DepuisErrno(errno);
    while (::flock(verrou.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return ERR_PARTAGE_OCCUPE;
        if (errno != EINTR) return DepuisErrno(errno);
    }
    reservations_.emplace(*natif, verrou.Liberer());
    return Succes;
}

Resultat<std::unique_ptr<FichierLecture>> SystemePosix::OuvrirLecture(const std::string& chemin) {
    auto natif = CheminNatif(chemin);
    if (!natif.ok()) return natif.erreur();
    // Without waiting for a writer, should the name be a pipe; only a regular
    // file is read (a pipe could block, a device never end).
    const int fd = ::open(natif->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return DepuisErrno(errno);
    auto fichier = std::make_unique<FichierLecturePosix>(fd);
    struct stat etat{};
    if (::fstat(fd, &etat) != 0) return DepuisErrno(errno);
    if (!S_ISREG(etat.st_mode)) return ERR_ACCES_CHEMIN;
    return std::unique_ptr<FichierLecture>(std::move(fichier));
}

Erreur SystemePosix::OuvrirAjoutEtFermer(const std::string& chemin) {
    auto natif = CheminNatif(chemin);
    if (!natif.ok()) return natif.erreur();
    // A pipe without a reader fails at once rather than blocking. A file is
    // created only where nothing lies: a dangling link is not followed to
    // create the file it names, wherever that is.
    int fd = ::open(natif->c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(natif->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return DepuisErrno(errno);
    const int fermeture = Descripteur(fd).Fermer();
    return fermeture == 0 ? Succes : DepuisErrno(fermeture);
}

Erreur SystemePosix::RemplacerContenu(const std::string& chemin, std::string_view octets) {
    auto natif = CheminNatif(chemin);
    if (!natif.ok()) return natif.erreur();
    natif::FichierEntier fichier;
    natif::Code erreur = fichier.Ouvrir(*natif, {.lien = natif::Lien::Suivi,
                                                 .ecritureExigee = true,
                                                 .droitsGardes = true,
                                                 .modeSiNouveau = 0666,
                                                 .durable = true});
    if (erreur == 0) {
        fichier.RetirerRestes();
        erreur = fichier.Ecrire(octets);
    }
    if (erreur == 0) erreur = fichier.Valider();
    return erreur == 0 ? Succes : DepuisErrno(static_cast<int>(erreur));
}

Resultat<NatureChemin> SystemePosix::Examiner(const std::string& chemin) {
    auto natif = CheminNatif(chemin);
    if (!natif.ok()) return natif.erreur();
    struct stat etat{};
    if (::stat(natif->c_str(), &etat) != 0) {
        if (errno == ENOENT) return NatureChemin::Absent;
        return DepuisErrno(errno);
    }
    return S_ISDIR(etat.st_mode) ? NatureChemin::Dossier : NatureChemin::Fichier;
}

Erreur SystemePosix::CreerDossier(const std::string& chemin) {
    auto natif = CheminNatif(chemin);
    if (!natif.ok()) return natif.erreur();
    return ::mkdir(natif->c_str(), 0777) == 0 ? Succes : DepuisErrno(errno);
}

Resultat<std::unique_ptr<ListeurDossiers>> SystemePosix::CreerListeur() {
    return std::unique_ptr<ListeurDossiers>(std::make_unique<ListeurPosix>(*this));
}

std::string SystemePosix::Joindre(const std::string& dossier, std::string_view nom) const {
    return dossier + "/" + std::string(nom);
}

std::string SystemePosix::DepuisCodePage(std::string_view octets) const { return Decoder1252(octets); }

Resultat<std::string> SystemePosix::NomUtilisateur() {
    long taille = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> tampon(taille > 0 ? static_cast<std::size_t>(taille) : 16384);
    passwd entree{};
    passwd* trouve = nullptr;
    for (;;) {
        const int erreur = ::getpwuid_r(::geteuid(), &entree, tampon.data(), tampon.size(), &trouve);
        if (erreur == ERANGE) {
            tampon.resize(tampon.size() * 2);
            continue;
        }
        if (erreur != 0) return DepuisErrno(erreur);
        break;
    }
    if (trouve == nullptr) return ERR_INTERNE;  // the effective user has no account
    // The whole name, however long it is.
    return DepuisNomNatif(trouve->pw_name);
}

Resultat<std::string> SystemePosix::DossierProgramme() const {
    if (dossierProgramme_.empty()) return ERR_CHEMIN_INTROUVABLE;
    return DepuisNomNatif(dossierProgramme_);
}

// Paths are compared byte for byte here: the name is kept as given.
std::string SystemePosix::NormaliserDossier(std::string dossier) const { return dossier; }

std::string SystemePosix::TexteErreurSysteme(std::int32_t code) const {
    char tampon[256];
    // The GNU form returns the text, in the buffer or elsewhere; it comes in
    // the locale's encoding, UTF-8 here, not in the 8-bit code page.
    return ::strerror_r(code, tampon, sizeof tampon);
}

Resultat<std::string> DossierExecutable() {
    std::vector<char> tampon(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", tampon.data(), tampon.size());
        if (n < 0) return DepuisErrno(errno);
        if (static_cast<std::size_t>(n) < tampon.size())
            return DossierParent(std::string(tampon.data(), static_cast<std::size_t>(n)));
        tampon.resize(tampon.size() * 2);
    }
}

}  // namespace maj::posix
