#pragma once
// The run's journal beside the operator's messages on a text stream (the
// error stream of an unattended run).

#include <chrono>
#include <functional>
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
    // `perduesEnRoute`: for a stream that writes behind the caller's back,
    // the lines it took and lost afterwards.
    explicit JournalFlux(std::ostream& sortie, std::function<int()> perduesEnRoute = {})
        : sortie_(sortie), perduesEnRoute_(std::move(perduesEnRoute)) {}
    void Noter(Gravite gravite, std::string_view evenement) override;
    // The lines the stream did not take.
    int LignesPerdues() const override { return perdues_ + (perduesEnRoute_ ? perduesEnRoute_() : 0); }

private:
    std::ostream& sortie_;
    std::function<int()> perduesEnRoute_;
    int perdues_ = 0;
};

}  // namespace maj::frontends
