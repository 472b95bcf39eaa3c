#pragma once
// A fuzzer's input split into the sizes of the pieces a file is read in
// (first byte: how many sizes follow, one byte each) and the file itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace maj::fuzz {

struct EntreeFichier {
    std::vector<std::size_t> pieces;
    std::string octets;
};

inline EntreeFichier Decouper(const std::uint8_t* donnees, std::size_t taille) {
    EntreeFichier entree;
    std::size_t k = 0;
    if (taille > 0) {
        const std::size_t nombre = donnees[k++] % 8;
        for (std::size_t n = 0; n < nombre && k < taille; ++n) entree.pieces.push_back(donnees[k++]);
    }
    entree.octets.assign(reinterpret_cast<const char*>(donnees) + k, taille - k);
    return entree;
}

}  // namespace maj::fuzz
