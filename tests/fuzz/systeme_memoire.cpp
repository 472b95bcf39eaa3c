/*
 * Serves one path from memory and passes every other path to the POSIX system: that path opens as
 * a reader cutting the held bytes into the fuzzer's piece sizes, and its new content lands in
 * ecrit.
 */
#include "systeme_memoire.h"

#include <algorithm>
#include <cstring>

namespace maj::fuzz {
namespace {

class FichierMemoire : public FichierLecture {
public:
    FichierMemoire(const std::string& octets, const std::vector<std::size_t>& pieces)
        : octets_(octets), pieces_(pieces) {}
    Resultat<std::uint64_t> Longueur() override { return octets_.size(); }
    Resultat<std::size_t> Lire(char* tampon, std::size_t taille) override {
        // Piece sizes are used in turn, a 0 read as 1 so that a read before the end moves on:
        // pieces {3,0} give 3, 1, 3, … bytes, capped by taille and by what remains.
        std::size_t piece = pieces_.empty() ? taille : std::max<std::size_t>(1, pieces_[lectures_++ % pieces_.size()]);
        const std::size_t n = std::min({taille, piece, octets_.size() - position_});
        std::memcpy(tampon, octets_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    // Held by reference, so the reader must not outlive the SystemeMemoire that opened it.
    const std::string& octets_;
    const std::vector<std::size_t>& pieces_;
    std::size_t position_ = 0;
    std::size_t lectures_ = 0;
};

}  // namespace

Resultat<std::unique_ptr<FichierLecture>> SystemeMemoire::OuvrirLecture(const std::string& chemin) {
    if (chemin != chemin_) return SystemePosix::OuvrirLecture(chemin);
    return std::unique_ptr<FichierLecture>(std::make_unique<FichierMemoire>(octets_, pieces_));
}

Erreur SystemeMemoire::RemplacerContenu(const std::string& chemin, std::string_view octets) {
    if (chemin != chemin_) return SystemePosix::RemplacerContenu(chemin, octets);
    ecrit = std::string(octets);
    return Succes;
}

}  // namespace maj::fuzz
