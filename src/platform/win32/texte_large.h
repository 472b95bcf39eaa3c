#pragma once
// Texts are UTF-8 in this program; the wide functions of Windows take UTF-16.

#include <string>
#include <string_view>

namespace maj::win32 {

// A byte sequence that is not UTF-8 becomes U+FFFD, as a character the
// system can show but never names an existing file by accident.
std::wstring Large(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Etroit(std::wstring_view utf16);

}  // namespace maj::win32
