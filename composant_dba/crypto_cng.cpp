// Windows' own cryptography (CNG, bcrypt.dll).

#include <windows.h>
#include <bcrypt.h>

#include <climits>

#include "crypto.h"

namespace composant_dba::crypto {
namespace {

// NTSTATUS values of zero or above are successes or informational; negative values are errors.
bool Reussi(NTSTATUS statut) { return statut >= 0; }

// Owns a CNG provider handle for SHA-256 used as HMAC; it is opened in the constructor and closed
// in the destructor, and get() gives null when opening failed.
class Algorithme {
public:
    Algorithme() {
        if (!Reussi(::BCryptOpenAlgorithmProvider(&poignee_, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG)))
            poignee_ = nullptr;
    }
    Algorithme(const Algorithme&) = delete;
    Algorithme& operator=(const Algorithme&) = delete;
    ~Algorithme() {
        if (poignee_) ::BCryptCloseAlgorithmProvider(poignee_, 0);
    }
    BCRYPT_ALG_HANDLE get() const { return poignee_; }

private:
    BCRYPT_ALG_HANDLE poignee_ = nullptr;
};

}  // namespace

bool Pbkdf2Sha256(std::string_view motPasse, const unsigned char* sel, std::size_t tailleSel, unsigned iterations,
                  unsigned char* sortie, std::size_t tailleSortie) {
    // CNG takes ULONG lengths, so larger sizes are refused here instead of being cut down by the
    // casts below.
    if (motPasse.size() > ULONG_MAX || tailleSel > ULONG_MAX || tailleSortie > ULONG_MAX) return false;
    // A provider is opened and closed for each call, so no handle is shared between calls.
    const Algorithme hmac;
    if (!hmac.get()) return false;
    // The function takes non-const buffers that it only reads.
    auto* mot = reinterpret_cast<PUCHAR>(const_cast<char*>(motPasse.data()));
    return Reussi(::BCryptDeriveKeyPBKDF2(hmac.get(), mot, static_cast<ULONG>(motPasse.size()),
                                          const_cast<PUCHAR>(sel), static_cast<ULONG>(tailleSel), iterations,
                                          sortie, static_cast<ULONG>(tailleSortie), 0));
}

bool OctetsAleatoires(unsigned char* octets, std::size_t taille) {
    // A null algorithm handle with BCRYPT_USE_SYSTEM_PREFERRED_RNG draws from the system's
    // preferred generator.
    return taille <= ULONG_MAX && Reussi(::BCryptGenRandom(nullptr, octets, static_cast<ULONG>(taille),
                                                           BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace composant_dba::crypto
