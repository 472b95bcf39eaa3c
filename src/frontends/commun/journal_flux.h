#pragma once
// The run's journal beside the operator's messages on a text stream (the
// error stream of an unattended run), and the journal's lines made visible
// for any sink.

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

private:
    std::ostream& sortie_;
};

// Passes each event on with its control characters shown, so that no name in
// it can forge a line of the sink it goes to.
class JournalVisible : public Journal {
public:
    explicit JournalVisible(Journal& vers) : vers_(vers) {}
    void Noter(Gravite gravite, std::string_view evenement) override;

private:
    Journal& vers_;
};

// Each event to both journals.
class JournalDouble : public Journal {
public:
    JournalDouble(Journal& premier, Journal& second) : premier_(premier), second_(second) {}
    void Noter(Gravite gravite, std::string_view evenement) override {
        premier_.Noter(gravite, evenement);
        second_.Noter(gravite, evenement);
    }

private:
    Journal& premier_;
    Journal& second_;
};

}  // namespace maj::frontends
