/*
 * Hands out the lines of a file read in 64 KiB blocks. Remplir refills the buffer only once it is
 * used up. Suivante and PasserLaLigne move the position past a CR and set apresCr_, so that the
 * next call drops the LF of a CR LF end. After ERR_LIGNE_TROP_LONGUE, the caller calls
 * PasserLaLigne before Suivante.
 */
#include "files/lignes.h"

namespace maj {

namespace {
constexpr std::size_t TailleBloc = 64 * 1024;
}

Resultat<bool> LecteurLignes::Remplir() {
    // Unread bytes stay where they are: a read happens only when every buffered byte has been
    // used.
    if (position_ < tampon_.size()) return true;
    tampon_.resize(TailleBloc);
    position_ = 0;
    auto lus = fichier_.Lire(tampon_.data(), tampon_.size());
    if (!lus.ok()) {
        // The buffer is emptied, so the next call reads again instead of handing out old bytes.
        tampon_.clear();
        return lus.erreur();
    }
    tampon_.resize(*lus);
    return *lus != 0;
}

Resultat<std::optional<std::string>> LecteurLignes::Suivante() {
    auto disponible = Remplir();
    if (!disponible.ok()) return disponible.erreur();
    // The LF of a CR LF may be the first byte of a new block. After it is skipped, the buffer is
    // filled again in case it was the last byte.
    if (*disponible && apresCr_ && tampon_[position_] == '\n') {
        ++position_;
        disponible = Remplir();
        if (!disponible.ok()) return disponible.erreur();
    }
    apresCr_ = false;
    if (!*disponible) return std::optional<std::string>{};

    // A line whose CR has been read is whole: it is returned before the next
    // byte is looked at, so that a read failing there cannot take it away.
    std::string ligne;
    for (;;) {
        const std::size_t cr = tampon_.find('\r', position_);
        const std::size_t fin = cr != std::string::npos ? cr : tampon_.size();
        // Written as a subtraction so that the default bound of size_t max cannot overflow.
        // Example: with a bound of 10 and 8 bytes held, 3 more bytes fail, since 3 > 2.
        if (fin - position_ > longueurMax_ - ligne.size()) return ERR_LIGNE_TROP_LONGUE;
        if (cr != std::string::npos) {
            ligne.append(tampon_, position_, cr - position_);
            position_ = cr + 1;
            apresCr_ = true;
            return std::optional<std::string>{std::move(ligne)};
        }
        ligne.append(tampon_, position_, std::string::npos);
        position_ = tampon_.size();
        auto suite = Remplir();
        if (!suite.ok()) return suite.erreur();
        if (!*suite) return std::optional<std::string>{std::move(ligne)};
    }
}

Erreur LecteurLignes::PasserLaLigne() {
    for (;;) {
        auto disponible = Remplir();
        if (!disponible.ok()) return disponible.erreur();
        // The end of the file ends the skip: the next Suivante returns nothing.
        if (!*disponible) return Succes;
        const std::size_t cr = tampon_.find('\r', position_);
        if (cr != std::string::npos) {
            position_ = cr + 1;
            apresCr_ = true;
            return Succes;
        }
        position_ = tampon_.size();
    }
}

}  // namespace maj
