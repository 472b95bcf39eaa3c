// The journal on a text stream: one marked, timed line per event, whatever
// the event holds; and the journal made visible for any other sink.

#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "frontends/commun/journal_flux.h"

namespace maj::frontends {
namespace {

struct Cas {
    Gravite gravite;
    std::string evenement;
    std::string attendu;  // after the mark and the time
};

TEST(JournalSurFlux, EachEventIsOneMarkedTimedLineWithItsControlCharactersShown) {
    const std::vector<Cas> cas{
        {Gravite::Information, "Base 1 « A » : mise à jour", "Base 1 « A » : mise à jour"},
        {Gravite::Avertissement, "Base 2 « B » : non mise à jour", "[avertissement] Base 2 « B » : non mise à jour"},
        {Gravite::Echec, "Fin anticipée", "[échec] Fin anticipée"},
        // A name from the share holding a line end, a mark or an escape
        // sequence stays on its line.
        {Gravite::Information, "« A\n[journal] faux »", "« A^J[journal] faux »"},
        {Gravite::Information, "« A\r\nMessage TARMELDON »", "« A^M^JMessage TARMELDON »"},
        {Gravite::Information, std::string("« \x1b[2J\t\x7f", 9) + std::string(1, '\0') + " »",
         "« ^[[2J^I^?^@ »"},
    };
    const std::regex forme(R"(\[journal\] \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*)\n)");
    for (const Cas& c : cas) {
        std::ostringstream flux;
        JournalFlux journal(flux);
        journal.Noter(c.gravite, c.evenement);
        std::smatch morceaux;
        const std::string ligne = flux.str();
        ASSERT_TRUE(std::regex_match(ligne, morceaux, forme)) << ligne;
        EXPECT_EQ(morceaux[1], c.attendu);
    }
}

// A stream that does not take a line fails it: the line is counted lost and
// the next one is tried all the same.
TEST(JournalSurFlux, ALineTheStreamDoesNotTakeIsCountedLostAndTheNextTried) {
    struct Refus : std::streambuf {
        bool accepte = false;
        std::string recu;
        std::streamsize xsputn(const char* octets, std::streamsize n) override {
            if (!accepte) return 0;
            recu.append(octets, static_cast<std::size_t>(n));
            return n;
        }
        int_type overflow(int_type c) override { return accepte ? c : traits_type::eof(); }
    } refus;
    std::ostream flux(&refus);
    JournalFlux journal(flux);
    journal.Noter(Gravite::Information, "perdue");
    journal.Noter(Gravite::Information, "perdue aussi");
    EXPECT_EQ(journal.LignesPerdues(), 2);
    refus.accepte = true;
    journal.Noter(Gravite::Information, "gardée");
    EXPECT_EQ(journal.LignesPerdues(), 2);
    EXPECT_NE(refus.recu.find("gardée\n"), std::string::npos);
}

TEST(JournalSurFlux, AVisibleJournalPassesEachEventOnOneLineWithItsGravity) {
    struct Note : Journal {
        void Noter(Gravite gravite, std::string_view evenement) override {
            notes.emplace_back(gravite, std::string(evenement));
        }
        std::vector<std::pair<Gravite, std::string>> notes;
    } note;
    JournalVisible visible(note);
    visible.Noter(Gravite::Avertissement, "« A\nB »");
    ASSERT_EQ(note.notes.size(), 1u);
    EXPECT_EQ(note.notes[0].first, Gravite::Avertissement);
    EXPECT_EQ(note.notes[0].second, "« A^JB »");
}

}  // namespace
}  // namespace maj::frontends
