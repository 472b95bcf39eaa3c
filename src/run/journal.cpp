/*
 * Provides the journal that drops every event, one static instance shared by each caller of Muet,
 * and JournalVisible's forwarding, which rewrites each event through LigneVisible first.
 */
#include "run/journal.h"

#include "commun/texte_visible.h"

namespace maj {
namespace {

class JournalMuet : public Journal {
public:
    void Noter(Gravite, std::string_view) override {}
};

}  // namespace

void JournalVisible::Noter(Gravite gravite, std::string_view evenement) {
    vers_.Noter(gravite, LigneVisible(evenement));
}

Journal& Journal::Muet() {
    static JournalMuet muet;
    return muet;
}

}  // namespace maj
