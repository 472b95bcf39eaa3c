#pragma once
// The run's journal in the system log: datagrams to the system's log socket
// (/dev/log) in the form syslog(3) sends, identity "majserveur", facility
// user, so that the log daemon or journald keeps them as any other program's.
//
// Unlike syslog(3), a log that does not read (a stuck daemon, a full queue)
// never holds the run: a line waits a moment at most, and once one has been
// lost the others are sent without waiting. A system without a log loses
// the journal, never the run. Lines reach it as given: wrap it in a
// JournalVisible.

#include <chrono>
#include <string>

#include "run/journal.h"

namespace maj::posix {

inline constexpr const char* IdentiteJournal = "majserveur";
inline constexpr const char* SocketJournalSysteme = "/dev/log";

class JournalSyslog : public Journal {
public:
    explicit JournalSyslog(std::string socket = SocketJournalSysteme,
                           std::chrono::milliseconds attenteMax = std::chrono::milliseconds(100));
    ~JournalSyslog() override;
    JournalSyslog(const JournalSyslog&) = delete;
    JournalSyslog& operator=(const JournalSyslog&) = delete;

    void Noter(Gravite gravite, std::string_view evenement) override;

    // Lines the log did not take.
    int LignesPerdues() const override { return perdues_; }

private:
    bool Connecter();

    std::string socket_;
    std::chrono::milliseconds attenteMax_;
    int fd_ = -1;
    int perdues_ = 0;
};

}  // namespace maj::posix
