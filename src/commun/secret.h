#pragma once
// Texts that held a password are overwritten before their memory is given
// back, so that the password does not linger in freed memory.

#include <string>
#include <string_view>

namespace maj {

// Overwrites every byte the text's buffer holds, then empties it. The bytes
// past its end (left there by earlier edits) are overwritten too.
inline void Oublier(std::string& texte) {
    const std::size_t longueur = texte.size();
    texte.resize(texte.capacity());  // the added bytes are set to 0
    volatile char* octets = texte.data();
    for (std::size_t i = 0; i < longueur; ++i) octets[i] = 0;
    texte.clear();
}

// Copies a password into `cible`, overwriting what `cible` held first (should
// the copy need a larger buffer, the old one is given back blank).
inline void RemplacerSecret(std::string& cible, std::string_view secret) {
    Oublier(cible);
    cible.assign(secret);
}

}  // namespace maj
