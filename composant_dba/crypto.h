#pragma once
// The two primitives the password hashes need, from the platform's own
// cryptography (crypto_openssl.cpp, crypto_cng.cpp), so that both builds
// compute the very same hashes.

#include <cstddef>
#include <string_view>

namespace composant_dba::crypto {

// PBKDF2-HMAC-SHA256 of `motPasse` and `sel` into `sortie`.
[[nodiscard]] bool Pbkdf2Sha256(std::string_view motPasse, const unsigned char* sel, std::size_t tailleSel,
                                unsigned iterations, unsigned char* sortie, std::size_t tailleSortie);

// Bytes from the system's cryptographic random source.
[[nodiscard]] bool OctetsAleatoires(unsigned char* octets, std::size_t taille);

}  // namespace composant_dba::crypto
