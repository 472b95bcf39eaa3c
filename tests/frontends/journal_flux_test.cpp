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
