/*
 * Implements the two primitives with OpenSSL: PBKDF2 through PKCS5_PBKDF2_HMAC with SHA-256, and
 * random bytes through RAND_bytes.
 */
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

#include "crypto.h"

namespace composant_dba::crypto {

bool Pbkdf2Sha256(std::string_view motPasse, const unsigned char* sel, std::size_t tailleSel, unsigned iterations,
                  unsigned char* sortie, std::size_t tailleSortie) {
    // OpenSSL takes int lengths and counts, so anything above INT_MAX is refused before the casts.
    if (motPasse.size() > INT_MAX || tailleSel > INT_MAX || iterations > INT_MAX || tailleSortie > INT_MAX)
        return false;
    return PKCS5_PBKDF2_HMAC(motPasse.data(), static_cast<int>(motPasse.size()), sel, static_cast<int>(tailleSel),
                             static_cast<int>(iterations), EVP_sha256(), static_cast<int>(tailleSortie),
                             sortie) == 1;
}

bool OctetsAleatoires(unsigned char* octets, std::size_t taille) {
    // RAND_bytes returns 1 only on success.
    return taille <= INT_MAX && RAND_bytes(octets, static_cast<int>(taille)) == 1;
}

}  // namespace composant_dba::crypto
