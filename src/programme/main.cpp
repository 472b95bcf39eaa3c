// The server updater: run once on the server holding the share, it applies
// update "733" to every base listed there. It takes no arguments.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <ostream>
#include <string_view>
#include <vector>

#include "composant_dba/composant.h"
#include "frontends/commun/journal_flux.h"
#include "frontends/qt/affichage.h"
#include "frontends/qt/fenetres_qt.h"
#include "frontends/sans_operateur/sans_operateur.h"
#include "frontends/terminal/terminal.h"
#include "platform/posix/erreur_standard.h"
#include "platform/posix/flux_standard.h"
#include "platform/posix/journal_syslog.h"
#include "platform/posix/registre_composants.h"
#include "platform/posix/systeme_posix.h"
#include "run/arguments.h"
#include "ui/frm_maj.h"

#ifndef MAJ_RACINE_PARTAGE
#error "MAJ_RACINE_PARTAGE: the folder of the share, a constant of the build"
#endif

int main(int argc, char** argv) {
    maj::posix::OuvrirFluxStandard();
    // The program takes no arguments: given one, it says what it does, and
    // does nothing else.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto statut = maj::RepondreAuxArguments(arguments, std::cout, std::cerr)) return *statut;
    // A message written where nobody reads any more (an error stream piped to
    // a reader that has gone) fails as a write, instead of ending the run
    // before the version file is refreshed.
    ::signal(SIGPIPE, SIG_IGN);
    // Without its own folder the program has no update package: each base's
    // copy and update request then fail, and the summary reports it.
    maj::posix::SystemePosix systeme(MAJ_RACINE_PARTAGE, maj::posix::DossierExecutable().valeur_ou(""),
                                     maj::posix::EncodageNomsDuSysteme());
    maj::posix::RegistreComposants composants;
    composant_dba::Inscrire(composants, MAJ_MAGASIN_DBA);
    maj::Variable variable;
    // The journal goes to the system log; with nobody there, to the error
    // stream too, each line marked apart from the messages. On a terminal or a
    // desktop it stays out of the operator's way.
    maj::posix::JournalSyslog journalSysteme;
    maj::JournalVisible journal(journalSysteme);

    // The front end follows from what the program finds: a desktop, else the
    // operator's terminal, else nobody (a scheduler, CI).
    if (maj::qt::AffichageDisponible())
        return maj::qt::Executer(argc > 0 && argv[0] ? argv[0] : "majserveur", systeme, composants, variable,
                                 journal);
    if (auto terminal = maj::terminal::AccesTerminal::Trouver()) {
        maj::terminal::Terminal fenetres(std::move(*terminal));
        return maj::ChargerFrmMAJ(systeme, composants, fenetres, variable, journal);
    }
    // The error stream may be a pipe nobody drains: the run never waits on it
    // for good. An operator's message is given a few seconds, the journal's
    // copy none (the system log keeps the journal).
    maj::posix::ErreurStandard erreur(STDERR_FILENO);
    maj::posix::ErreurStandard::Tampon tamponMessages(erreur, std::chrono::seconds(5));
    maj::posix::ErreurStandard::Tampon tamponJournal(erreur, std::chrono::milliseconds(0));
    std::ostream messages(&tamponMessages);
    std::ostream lignesJournal(&tamponJournal);
    maj::SansOperateur fenetres(messages);
    maj::frontends::JournalFlux journalFlux(lignesJournal);
    maj::JournalDouble lesDeux(journal, journalFlux);
    return maj::ChargerFrmMAJ(systeme, composants, fenetres, variable, lesDeux);
}
