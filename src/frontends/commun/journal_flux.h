#pragma once
// The run's journal beside the operator's messages on a text stream (the
// error stream of an unattended run).

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "run/journal.h"

namespace maj::frontends {

// What starts every journal line on a stream that also carries the
// operator's messages: no message, and no line of one, starts so.
inline constexpr std::string_view MarqueJournal = "[journal] ";

// The time of a journal line: local date and time to the millisecond.
std::string Horodatage(std::chrono::system_clock::time_point instant);

// Each event on its own line: the mark, the time, the gravity when it is not
// information, and the event with its control characters shown.
class JournalFlux : public Journal {
public:
    explicit JournalFlux(std::ostream& sortie) : sortie_(sortie) {}
    void Noter(Gravite gravite, std::string_view evenement) override;
    // The lines the stream did not take.
    int LignesPerdues() const override { return perdues_; }

private:
    std::ostream& sortie_;
    int perdues_ = 0;
};

}  // namespace maj::frontends
