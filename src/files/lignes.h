#pragma once
// Line reading of the share's text files: a line ends at CR LF or at a lone
// CR; a lone LF is no line end and stays in the line. Lines come back as the
// raw bytes of the 8-bit code page.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "platform/systeme.h"

namespace maj {

class LecteurLignes {
public:
    // A line longer than `longueurMax` bytes fails with ERR_LIGNE_TROP_LONGUE
    // as soon as it is that long, so that a file without line ends costs no
    // more memory than the bound.
    explicit LecteurLignes(FichierLecture& fichier,
                           std::size_t longueurMax = std::numeric_limits<std::size_t>::max())
        : fichier_(fichier), longueurMax_(longueurMax) {}

    // The next line, or nothing at the end of the file. A read failure passes
    // on; the lines returned before it stay good.
    Resultat<std::optional<std::string>> Suivante();
    // After a line that was too long: passes over the rest of it, so that the
    // next line is the one after it. A read failure passes on.
    Erreur PasserLaLigne();

private:
    // Makes sure at least one unread byte is buffered; false at the end.
    Resultat<bool> Remplir();

    FichierLecture& fichier_;
    std::size_t longueurMax_;
    std::string tampon_;
    std::size_t position_ = 0;
    // The last line ended at a CR: an LF right after it belongs to that end.
    bool apresCr_ = false;
};

}  // namespace maj
