#pragma once
// The run's journal: one line per event (the run's start, the base list, each
// step of each base and why it failed, an early ending, the version file, the
// run's end), so that someone who was not there can tell, for each base, why
// it was or was not updated. The operator's messages stay as they are; the
// journal is written beside them, where each platform keeps its logs.
//
// An event is one line of text without its time, which the sink adds. The
// run's events are told by its journal (run/journal_du_run.h), which shows
// the control characters of the names and paths in them, so that no name can
// forge a line of a sink. A password never reaches it.

#include <string>
#include <string_view>

namespace maj {

enum class Gravite { Information, Avertissement, Echec };

class Journal {
public:
    virtual ~Journal() = default;
    virtual void Noter(Gravite gravite, std::string_view evenement) = 0;
    // The lines this journal could not keep (a sink that refused them or did
    // not take them in time); the run's last line tells how many.
    virtual int LignesPerdues() const { return 0; }

    // A journal that keeps nothing, for a run that is given none.
    static Journal& Muet();
};

// Passes each event on with its control characters shown, whatever wrote it:
// a sink given events from elsewhere than the run's journal stays safe.
class JournalVisible : public Journal {
public:
    explicit JournalVisible(Journal& vers) : vers_(vers) {}
    void Noter(Gravite gravite, std::string_view evenement) override;
    int LignesPerdues() const override { return vers_.LignesPerdues(); }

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
    int LignesPerdues() const override { return premier_.LignesPerdues() + second_.LignesPerdues(); }

private:
    Journal& premier_;
    Journal& second_;
};

}  // namespace maj
