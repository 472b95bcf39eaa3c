#pragma once
// Texts that hold a password. Their memory is overwritten before it is given
// back, so that the password does not linger in freed memory; and they are
// copied and converted byte by byte, never by the library's copy routines.
// Those routines move 16 to 64 bytes at a time through vector registers; a
// register left holding a whole password is written to the stack by the
// next code that saves every register (a signal, the first call of a lazily
// bound function), into a frame nobody wipes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace maj {

// One byte at a time through volatile accesses, which the compiler may
// neither merge into wider moves nor turn into a library call.
inline void CopierOctetParOctet(char* cible, const char* source, std::size_t n) {
    volatile char* c = cible;
    const volatile char* s = source;
    for (std::size_t i = 0; i < n; ++i) c[i] = s[i];
}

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
    cible.resize(secret.size());
    CopierOctetParOctet(cible.data(), secret.data(), secret.size());
}

// Appends one byte to a password being typed. A buffer that must grow is
// copied into a larger one and wiped before it is given back, whatever the
// password's length.
inline void AjouterSecret(std::string& texte, char octet) {
    if (texte.size() == texte.capacity()) {
        std::string plus;
        plus.reserve(2 * texte.capacity() + 1);
        plus.resize(texte.size());
        CopierOctetParOctet(plus.data(), texte.data(), texte.size());
        Oublier(texte);
        texte.swap(plus);
    }
    texte.push_back(octet);
}

// The UTF-8 form of a password read from a window's box in UTF-16 (a
// surrogate without its pair becomes U+FFFD, as the system's conversions
// make it), written into `cible`, whose previous content is wiped.
template <class UniteUtf16>
void Utf8DepuisUtf16Secret(std::string& cible, const UniteUtf16* texte, std::size_t n) {
    // The code point at `i`, and how many units it takes.
    const auto lire = [&](std::size_t i, std::size_t& unites) -> std::uint32_t {
        const std::uint32_t u = static_cast<std::uint16_t>(texte[i]);
        unites = 1;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const std::uint32_t bas = static_cast<std::uint16_t>(texte[i + 1]);
            if (bas >= 0xDC00 && bas <= 0xDFFF) {
                unites = 2;
                return 0x10000 + ((u - 0xD800) << 10) + (bas - 0xDC00);
            }
        }
        return (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u;
    };
    const auto taille = [](std::uint32_t point) -> std::size_t {
        return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
    };

    std::size_t longueur = 0;
    for (std::size_t i = 0, unites = 0; i < n; i += unites) longueur += taille(lire(i, unites));
    Oublier(cible);
    cible.resize(longueur);
    volatile char* octets = cible.data();
    std::size_t k = 0;
    for (std::size_t i = 0, unites = 0; i < n; i += unites) {
        const std::uint32_t point = lire(i, unites);
        switch (taille(point)) {
            case 1:
                octets[k++] = static_cast<char>(point);
                break;
            case 2:
                octets[k++] = static_cast<char>(0xC0 | (point >> 6));
                octets[k++] = static_cast<char>(0x80 | (point & 0x3F));
                break;
            case 3:
                octets[k++] = static_cast<char>(0xE0 | (point >> 12));
                octets[k++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                octets[k++] = static_cast<char>(0x80 | (point & 0x3F));
                break;
            default:
                octets[k++] = static_cast<char>(0xF0 | (point >> 18));
                octets[k++] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
                octets[k++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
                octets[k++] = static_cast<char>(0x80 | (point & 0x3F));
                break;
        }
    }
}

}  // namespace maj
