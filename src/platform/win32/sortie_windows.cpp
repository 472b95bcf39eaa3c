#include "platform/win32/sortie_windows.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

bool Valide(HANDLE poignee) { return poignee != nullptr && poignee != INVALID_HANDLE_VALUE; }

// Where a text's last character, if cut, starts: the bytes from there on
// wait for the rest of it.
std::size_t FinDesCaracteresEntiers(std::string_view texte) {
    std::size_t debut = texte.size();
    for (std::size_t remontes = 0; debut > 0 && remontes < 4; ++remontes) {
        const auto c = static_cast<unsigned char>(texte[debut - 1]);
        if ((c & 0xC0) != 0x80) {
            const std::size_t attendus = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return texte.size() - (debut - 1) < attendus ? debut - 1 : texte.size();
        }
        --debut;
    }
    return texte.size();
}

}  // namespace

SortieWindows::SortieWindows(void* poignee) : poignee_(Valide(poignee) ? poignee : nullptr) {
    DWORD mode = 0;
    console_ = poignee_ != nullptr && ::GetConsoleMode(poignee_, &mode) != 0;
}

SortieWindows::int_type SortieWindows::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char octet = traits_type::to_char_type(c);
    return Ecrire(std::string_view(&octet, 1)) ? c : traits_type::eof();
}

std::streamsize SortieWindows::xsputn(const char* octets, std::streamsize n) {
    return Ecrire(std::string_view(octets, static_cast<std::size_t>(n))) ? n : 0;
}

bool SortieWindows::Ecrire(std::string_view octets) {
    if (poignee_ == nullptr) return false;
    if (!console_) {
        while (!octets.empty()) {
            DWORD ecrits = 0;
            const DWORD morceau = static_cast<DWORD>(std::min<std::size_t>(octets.size(), 1u << 20));
            if (!::WriteFile(poignee_, octets.data(), morceau, &ecrits, nullptr) || ecrits == 0) return false;
            octets.remove_prefix(ecrits);
        }
        return true;
    }
    enAttente_.append(octets);
    const std::size_t entiers = FinDesCaracteresEntiers(enAttente_);
    std::wstring large = Large(std::string_view(enAttente_).substr(0, entiers));
    enAttente_.erase(0, entiers);
    for (std::wstring_view reste = large; !reste.empty();) {
        DWORD ecrits = 0;
        const DWORD morceau = static_cast<DWORD>(std::min<std::size_t>(reste.size(), 8192));
        if (!::WriteConsoleW(poignee_, reste.data(), morceau, &ecrits, nullptr) || ecrits == 0) return false;
        reste.remove_prefix(ecrits);
    }
    return true;
}

namespace {

void* StandardOuConsoleParente(DWORD quel) {
    const HANDLE donne = ::GetStdHandle(quel);
    if (Valide(donne) && ::GetFileType(donne) != FILE_TYPE_UNKNOWN) return donne;
    // Started from a command prompt: its console. A process the system has
    // already attached to one is refused with ERROR_ACCESS_DENIED.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) return nullptr;
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    return Valide(console) ? console : nullptr;
}

}  // namespace

void* ErreurStandardOuConsoleParente() { return StandardOuConsoleParente(STD_ERROR_HANDLE); }
void* SortieStandardOuConsoleParente() { return StandardOuConsoleParente(STD_OUTPUT_HANDLE); }

}  // namespace maj::win32
