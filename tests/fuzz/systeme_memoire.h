#pragma once
// The POSIX system with one file held in memory, read in pieces whose sizes
// the fuzzer chooses, so that lines and line ends fall across reads.

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/systeme_posix.h"

namespace maj::fuzz {

class SystemeMemoire : public posix::SystemePosix {
public:
    SystemeMemoire(std::string racine, std::string chemin, std::string octets, std::vector<std::size_t> pieces)
        : SystemePosix(std::move(racine), ""),
          chemin_(std::move(chemin)),
          octets_(std::move(octets)),
          pieces_(std::move(pieces)) {}

    Resultat<std::unique_ptr<FichierLecture>> OuvrirLecture(const std::string& chemin) override;
    // The file's new content is kept here instead of written.
    Erreur RemplacerContenu(const std::string& chemin, std::string_view octets) override;

    std::optional<std::string> ecrit;

private:
    std::string chemin_;
    std::string octets_;
    std::vector<std::size_t> pieces_;
};

}  // namespace maj::fuzz
