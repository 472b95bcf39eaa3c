#include "frontends/commun/journal_flux.h"

#include <cstdio>
#include <ctime>

#include "frontends/commun/texte_operateur.h"

namespace maj::frontends {

std::string Horodatage(std::chrono::system_clock::time_point instant) {
    const std::time_t secondes = std::chrono::system_clock::to_time_t(instant);
    const auto millisecondes =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count() % 1000;
    // The program has one thread: the shared result of localtime is safe here.
    const std::tm* local = std::localtime(&secondes);
    if (local == nullptr) return "(heure inconnue)";
    char texte[32];
    std::strftime(texte, sizeof texte, "%Y-%m-%d %H:%M:%S", local);
    char complet[40];
    std::snprintf(complet, sizeof complet, "%s.%03d", texte, static_cast<int>(millisecondes));
    return complet;
}

void JournalFlux::Noter(Gravite gravite, std::string_view evenement) {
    std::string ligne(MarqueJournal);
    ligne.append(Horodatage(std::chrono::system_clock::now())).append(" ");
    if (gravite == Gravite::Avertissement) ligne.append("[avertissement] ");
    if (gravite == Gravite::Echec) ligne.append("[échec] ");
    ligne.append(LigneVisible(evenement)).append("\n");
    // A stream nobody reads any more, or one that does not take the line in
    // time, fails as a write: the line is counted lost, the run goes on, and
    // the next line is tried all the same.
    if (!(sortie_ << ligne << std::flush)) {
        ++perdues_;
        sortie_.clear();
    }
}

}  // namespace maj::frontends
