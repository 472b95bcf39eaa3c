/*
 * Converts UTF-8 to UTF-16 and back with the Win32 conversion functions, one slice at a time so
 * that each length fits their int parameters. Each slice is cut back to a character boundary
 * before it is converted, and the converted pieces are appended to one result.
 */
#include "platform/win32/texte_large.h"

#include <windows.h>


namespace maj::win32 {

// MultiByteToWideChar and WideCharToMultiByte count in int: a text is
// converted in pieces cut where no character straddles the cut.
namespace {

// 1 MiB of input per call, well under the int limit even after conversion.
constexpr std::size_t Morceau = 1 << 20;

std::size_t CoupeUtf8(std::string_view texte, std::size_t fin) {
    if (fin >= texte.size()) return texte.size();
    // Back to the start of a character (at most 3 continuation bytes).
    std::size_t coupe = fin;
    while (coupe > fin - 3 && (static_cast<unsigned char>(texte[coupe]) & 0xC0) == 0x80) --coupe;
    return coupe;
}

std::size_t CoupeUtf16(std::wstring_view texte, std::size_t fin) {
    if (fin >= texte.size()) return texte.size();
    const wchar_t c = texte[fin];
    // A low surrogate at fin means its high surrogate would end the piece, so the cut moves one
    // unit back to keep the pair together.
    return (c >= 0xDC00 && c <= 0xDFFF) ? fin - 1 : fin;
}

}  // namespace

std::wstring Large(std::string_view utf8) {
    std::wstring large;
    while (!utf8.empty()) {
        const std::size_t n = CoupeUtf8(utf8, Morceau);
        // The first call sizes this piece's output; the second writes it after what is already
        // converted.
        const int taille = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(n), nullptr, 0);
        const std::size_t debut = large.size();
        large.resize(debut + static_cast<std::size_t>(taille));
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(n), large.data() + debut, taille);
        utf8.remove_prefix(n);
    }
    return large;
}

std::string Etroit(std::wstring_view utf16) {
    std::string etroit;
    while (!utf16.empty()) {
        const std::size_t n = CoupeUtf16(utf16, Morceau);
        const int taille = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(n), nullptr, 0,
                                                 nullptr, nullptr);
        const std::size_t debut = etroit.size();
        etroit.resize(debut + static_cast<std::size_t>(taille));
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(n), etroit.data() + debut, taille,
                              nullptr, nullptr);
        utf16.remove_prefix(n);
    }
    return etroit;
}

}  // namespace maj::win32
