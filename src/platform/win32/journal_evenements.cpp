/*
 * Sends each journal line to the Windows event log through one source handle, registered at
 * construction and released at destruction. Noter maps the gravity to an event type, converts the
 * UTF-8 line to UTF-16 and reports it as the single string of event 1. A line the log does not
 * take adds to the lost count, and so does every line when registration failed.
 */
#include "platform/win32/journal_evenements.h"

#include <windows.h>

namespace maj::win32 {
namespace {

// The event's identifier: the generic message whose text is the line itself.
constexpr DWORD IdentifiantEvenement = 1;

std::wstring VersUtf16(std::string_view texte) {
    if (texte.empty()) return {};
    const int taille = ::MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0);
    // A line the conversion rejects is still reported, as "?", rather than dropped.
    if (taille <= 0) return L"?";
    std::wstring large(static_cast<std::size_t>(taille), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), large.data(), taille);
    return large;
}

}  // namespace

JournalEvenements::JournalEvenements() : source_(::RegisterEventSourceW(nullptr, SourceJournal)) {}

JournalEvenements::~JournalEvenements() {
    if (source_ != nullptr) ::DeregisterEventSource(static_cast<HANDLE>(source_));
}

void JournalEvenements::Noter(Gravite gravite, std::string_view evenement) {
    const WORD type = gravite == Gravite::Echec           ? EVENTLOG_ERROR_TYPE
                      : gravite == Gravite::Avertissement ? EVENTLOG_WARNING_TYPE
                                                          : EVENTLOG_INFORMATION_TYPE;
    const std::wstring texte = VersUtf16(evenement);
    LPCWSTR chaines[] = {texte.c_str()};
    if (source_ == nullptr ||
        !::ReportEventW(static_cast<HANDLE>(source_), type, 0, IdentifiantEvenement, nullptr, 1, 0, chaines, nullptr))
        ++perdues_;
}

}  // namespace maj::win32
