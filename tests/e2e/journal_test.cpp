// The real program's journal: on the error stream beside the operator's
// messages when nobody is there, in the system log always (caught on a
// socket of the test's own, put at /dev/log in a mount namespace of the
// program's own), never on the operator's terminal, and never holding a
// password typed there.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <regex>
#include <thread>

#include <filesystem>

#include "e2e/journal_systeme.h"
#include "e2e/terrain.h"
#include "e2e/textes_attendus.h"
#include "platform/posix/systeme_posix.h"
#include "support/pty.h"

namespace maj::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lignes(const std::string& texte) {
    std::vector<std::string> lignes;
    for (std::size_t debut = 0; debut < texte.size();) {
        const std::size_t fin = texte.find('\n', debut);
        lignes.push_back(texte.substr(debut, fin - debut));
        if (fin == std::string::npos) break;
        debut = fin + 1;
    }
    return lignes;
}

// A journal line of the error stream: the mark, the time, the gravity when
// it is not information, the event.
const std::regex LigneFlux(R"(\[journal\] \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (\[avertissement\] |\[échec\] )?(.*))");

// The events of the error stream's journal, without mark, time or gravity.
std::vector<std::string> EvenementsDuFlux(const std::string& journal) {
    std::vector<std::string> evenements;
    for (const std::string& ligne : Lignes(journal)) {
        std::smatch morceaux;
        EXPECT_TRUE(std::regex_match(ligne, morceaux, LigneFlux)) << ligne;
        evenements.push_back(morceaux[2]);
    }
    return evenements;
}

using JournalDuProgramme = Terrain;

// The demonstration's failing scenario: the journal says why BASE2 was not
// updated, and the operator's messages are those of a run without journal.
TEST_F(JournalDuProgramme, UnattendedTheJournalLinesGoBesideTheMessagesOnTheErrorStream) {
    Supprimer(Sous(DossierBase("BASE2"), "INSTALLMAJ"));
    const IssueProgramme issue = LancerSansOperateur();
    EXPECT_EQ(issue.statut, 1);
    EXPECT_EQ(issue.erreurs, attendu::Base2NonMiseAJour.erreurs);

    const auto evenements = EvenementsDuFlux(issue.journal);
    ASSERT_FALSE(evenements.empty());
    auto contient = [&](const std::string& morceau) {
        return std::any_of(evenements.begin(), evenements.end(),
                           [&](const std::string& e) { return e.find(morceau) != std::string::npos; });
    };
    // The program's folder and its package named as the program names them:
    // its native path through the platform's own conversion to a text.
    const posix::SystemePosix systeme(MAJ_E2E_PARTAGE, programme_);
    const std::string programme = systeme.DossierProgramme().valeur_ou("?");
    const std::string paquet = systeme.Joindre(programme, "INSTALLMAJ");
    EXPECT_EQ(evenements.front(), "Début de la mise à jour 733 : programme « " + programme + " », paquet « " +
                                      paquet + " », partage « \\\\127.0.0.1\\MERVANT »");
    for (const std::string& attendu : {
             std::string("Liste des bases « \\\\127.0.0.1\\MERVANT\\BASES.TXT » lue : 3 entrée(s)"),
             "Base 2 « BASE2 » : dossier « " + TexteDuChemin(DossierBase("BASE2")) + " » donné par le serveur (première demande)",
             "Base 2 « BASE2 » : fichier « " + systeme.Joindre(paquet, "MANIFESTE.TXT") + " » non copié : erreur 53 "
             "(ERR_FICHIER_INTROUVABLE), système : code 2 « No such file or directory »",
             std::string("Base 2 « BASE2 » : demande de mise à jour en échec : erreur 0x80040106, composant : "
                         "« DBA_E_PAQUET_INCOMPLET : un fichier du paquet manque dans la base ou y diffère »"),
             std::string("Base 2 « BASE2 » : marqueur « 733 » absent : erreur 0x8004000B (DBA_E_RECORD_MISSING)"),
             std::string("Base 2 « BASE2 » : non mise à jour"),
             std::string("Base 3 « BASE3 » : mise à jour"),
             std::string("Fichier de version « \\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt » rafraîchi"),
         })
        EXPECT_TRUE(contient(attendu)) << attendu << "\n" << issue.journal;
    EXPECT_EQ(evenements.back().rfind("Fin du traitement : des bases non mises à jour ; code de sortie 1 ; durée ", 0),
              0u)
        << evenements.back();
}

// A name from the share cannot forge a journal line, nor a message line.
TEST_F(JournalDuProgramme, ANameCannotForgeALineOfTheErrorStream) {
    ListeBases("Base Une\r\nBASE2\n[journal] faux\x1b[2J\r\n");
    const IssueProgramme issue = LancerSansOperateur();
    for (const std::string& ligne : Lignes(issue.journal)) EXPECT_TRUE(std::regex_match(ligne, LigneFlux)) << ligne;
    EXPECT_NE(issue.journal.find("« BASE2^J[journal] faux^[[2J »"), std::string::npos) << issue.journal;
    EXPECT_EQ(issue.journal.find('\x1b'), std::string::npos);
}

TEST_F(JournalDuProgramme, TheSystemLogGetsEveryEventOfTheErrorStreamsJournal) {
    JournalSystemeCapte journalSysteme;
    if (!journalSysteme.Impossible().empty()) GTEST_SKIP() << journalSysteme.Impossible();
    Supprimer(Sous(DossierBase("BASE2"), "INSTALLMAJ"));

    const IssueProgramme issue = LancerSansOperateur(journalSysteme.Envelopper(Programme()));
    EXPECT_EQ(issue.statut, 1) << issue.erreurs;
    EXPECT_EQ(issue.erreurs, attendu::Base2NonMiseAJour.erreurs);

    const auto recus = Evenements(journalSysteme.Recus());
    std::vector<std::string> textes;
    for (const auto& e : recus) textes.push_back(e.texte);
    EXPECT_EQ(textes, EvenementsDuFlux(issue.journal));
    // Facility user: information, a warning for a base not updated, an
    // error for the end of a run with bases not updated.
    for (const auto& e : recus) {
        EXPECT_EQ(e.priorite / 8, 1) << e.texte;
        if (e.texte.ends_with(": non mise à jour")) {
            EXPECT_EQ(e.priorite, 8 + 4) << e.texte;
        }
    }
    ASSERT_FALSE(recus.empty());
    EXPECT_EQ(recus.front().priorite, 8 + 6);
    EXPECT_EQ(recus.back().priorite, 8 + 3);
}

// A log that does not read loses lines; the run goes on all the same. Its
// queue is full before the run starts, so that every line is lost.
TEST_F(JournalDuProgramme, ASystemLogThatDoesNotReadNeverHoldsTheRun) {
    JournalSystemeCapte journalSysteme(false);
    if (!journalSysteme.Impossible().empty()) GTEST_SKIP() << journalSysteme.Impossible();
    Supprimer(Sous(DossierBase("BASE2"), "INSTALLMAJ"));
    const int remplissage = journalSysteme.Remplir();
    ASSERT_GT(remplissage, 0) << "the log's queue could not be filled: " << std::strerror(errno);

    const IssueProgramme issue = LancerSansOperateur(journalSysteme.Envelopper(Programme()));
    EXPECT_EQ(issue.statut, 1) << issue.erreurs;
    EXPECT_EQ(issue.erreurs, attendu::Base2NonMiseAJour.erreurs);
    const auto evenements = EvenementsDuFlux(issue.journal);
    ASSERT_FALSE(evenements.empty());
    EXPECT_EQ(evenements.back().rfind("Fin du traitement : des bases non mises à jour", 0), 0u);
    // None of the run's lines reached the log.
    const auto recus = journalSysteme.Recus();
    EXPECT_EQ(recus.size(), static_cast<std::size_t>(remplissage));
    for (const std::string& d : recus) EXPECT_EQ(d, JournalSystemeCapte::Remplissage);
}

// At a terminal the journal goes to the system log only; the password typed
// there reaches neither the log nor the terminal.
TEST_F(JournalDuProgramme, AtATerminalThePasswordTypedReachesNoOutput) {
    JournalSystemeCapte journalSysteme;
    if (!journalSysteme.Impossible().empty()) GTEST_SKIP() << journalSysteme.Impossible();
    const std::string motDePasse = "Sésame-7f3q";
    Changer([&](composant_dba::Contenu& c) {
        auto autre = composant_dba::CalculerEmpreinte("pas vide", composant_dba::ITERATIONS_MIN);
        auto dupont = composant_dba::CalculerEmpreinte(motDePasse, composant_dba::ITERATIONS_MIN);
        ASSERT_TRUE(autre.ok() && dupont.ok());
        c.DefinirUtilisateur({"ADM", *autre});
        c.DefinirUtilisateur({"DUPONT", *dupont});
        for (const auto& base : NomsBases()) c.AjouterDroit({"DUPONT", base});
    });

    Pty operateur(Programme(), {}, [&] {
        ::unsetenv("QT_QPA_PLATFORM");
        journalSysteme.EntrerDansLeFils();
    });
    ASSERT_TRUE(operateur.Attendre("Utilisateur : "));
    operateur.Taper("DUPONT\r");
    ASSERT_TRUE(operateur.Attendre("Mot de Passe : "));
    operateur.Taper(motDePasse + "\r");
    ASSERT_TRUE(operateur.Attendre("Appuyez sur Entrée pour continuer."));
    operateur.Taper("\n");
    EXPECT_EQ(operateur.Fin(), 0);

    EXPECT_EQ(operateur.Sortie().find("[journal]"), std::string::npos);
    EXPECT_EQ(operateur.Sortie().find("Connexion en tant que"), std::string::npos);
    EXPECT_EQ(operateur.Sortie().find("Sésame"), std::string::npos);
    const auto datagrammes = journalSysteme.Recus();
    ASSERT_FALSE(datagrammes.empty());
    bool connexionDupont = false;
    for (const std::string& d : datagrammes) {
        EXPECT_EQ(d.find("Sésame"), std::string::npos) << d;
        EXPECT_EQ(d.find("7f3q"), std::string::npos) << d;
        connexionDupont |= d.find("Connexion en tant que « DUPONT » : établie") != std::string::npos;
    }
    EXPECT_TRUE(connexionDupont);
}

}  // namespace
}  // namespace maj::test
