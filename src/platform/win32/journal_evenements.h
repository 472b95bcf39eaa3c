#pragma once
// The run's journal in the Windows Application event log, source
// "MajServeur": one event per journal line, its type following the line's
// gravity, its text the line. The program registers nothing (it writes no
// registry): the source is registered once by the administrator, as the
// package's note says; an unregistered source still records each line, the
// viewer then prefacing it with a note that the source is unknown. Lines
// reach it as given: wrap it in a JournalVisible.

#include <string>

#include "run/journal.h"

namespace maj::win32 {

inline constexpr const wchar_t* SourceJournal = L"MajServeur";

class JournalEvenements : public Journal {
public:
    JournalEvenements();
    ~JournalEvenements() override;
    JournalEvenements(const JournalEvenements&) = delete;
    JournalEvenements& operator=(const JournalEvenements&) = delete;

    void Noter(Gravite gravite, std::string_view evenement) override;

    // Lines the event log did not take (none there, or refused).
    int LignesPerdues() const override { return perdues_; }

private:
    void* source_ = nullptr;  // the event source's handle
    int perdues_ = 0;
};


}  // namespace maj::win32
