/*
 * Produces repeatable printable secrets from a length and seed, and compares two strings byte for
 * byte through volatile pointers.
 */
#include "support/memoire.h"

namespace maj::test {

std::string SecretFabrique(std::size_t longueur, unsigned graine) {
    std::string secret(longueur, '\0');
    volatile char* octets = secret.data();
    // Bytes fall among the 94 characters from '!' on, so none is NUL.
    for (std::size_t i = 0; i < longueur; ++i)
        octets[i] = static_cast<char>('!' + (graine * 31 + i * 17 + (i * i) % 7) % 94);
    return secret;
}

bool MemeSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const volatile char* x = a.data();
    const volatile char* y = b.data();
    bool meme = true;
    for (std::size_t i = 0; i < a.size(); ++i) meme = meme && x[i] == y[i];
    return meme;
}

}  // namespace maj::test
