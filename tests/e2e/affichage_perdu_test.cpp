// The real program at a desktop whose display goes away: on a virtual display
// of the test's own, the X server is stopped (never the program) while a
// window of the run is up. The run ends at the point it reached, with its own
// exit status and last journal line, the version file refreshed only once
// every base was processed, and the share free for the next run.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "composant_dba/disposition.h"
#include "composant_dba/lancement.h"
#include "e2e/journal_systeme.h"
#include "e2e/terrain.h"

namespace maj::test {
namespace {

using namespace std::chrono_literals;
using composant_dba::Operation;

// What no wait below is allowed to pass: a hang, never a slow machine.
constexpr auto LimiteBlocage = 120s;

// A process started with `arguments`, its standard input and output on
// /dev/null, its error stream in `erreurs`; `avant` runs in the child first.
pid_t Demarrer(const std::vector<std::string>& arguments, const std::vector<std::string>& environnement,
               int erreurs, const std::function<void()>& avant = {}) {
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environnement) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int nul = ::open("/dev/null", O_RDWR);
        ::dup2(nul, STDIN_FILENO);
        ::dup2(nul, STDOUT_FILENO);
        ::dup2(erreurs >= 0 ? erreurs : nul, STDERR_FILENO);
        if (avant) avant();
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the process's end; -1 past the limit, the process then killed.
int AttendreFin(pid_t pid) {
    const auto limite = std::chrono::steady_clock::now() + LimiteBlocage;
    int etat = 0;
    while (::waitpid(pid, &etat, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= limite) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
}

// An X server of the test's own, on the first display number free.
class AffichageVirtuel {
public:
    AffichageVirtuel() {
        int tube[2];
        if (::pipe2(tube, O_CLOEXEC) != 0) return;
        // -displayfd: the server writes its display number there once it
        // accepts clients. -noreset: without it the server starts afresh
        // when its last client leaves (the program's first look at the
        // display is such a client), and refuses those that come meanwhile.
        pid_ = Demarrer({"/usr/bin/Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1024x768x24", "-nolisten",
                         "tcp"},
                        EnvironnementSans({}), -1, [&] {
                            if (tube[1] == 3) ::fcntl(3, F_SETFD, 0);
                            else ::dup2(tube[1], 3);
                        });
        ::close(tube[1]);
        std::string lu;
        const auto limite = std::chrono::steady_clock::now() + LimiteBlocage;
        while (lu.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limite) {
            pollfd attente{tube[0], POLLIN, 0};
            if (::poll(&attente, 1, 100) <= 0) continue;
            char tampon[32];
            const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
            if (n <= 0) break;
            lu.append(tampon, static_cast<std::size_t>(n));
        }
        ::close(tube[0]);
        if (lu.find('\n') != std::string::npos) display_ = ":" + lu.substr(0, lu.find('\n'));
    }
    ~AffichageVirtuel() { Arreter(); }

    // "" when the server did not start.
    const std::string& Display() const { return display_; }

    // Stops the server and waits until it is gone.
    void Arreter() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        AttendreFin(pid_);
        pid_ = -1;
    }

    // Waits until a window of this title is shown; false when `programme`
    // ended first or past the limit.
    bool AttendreFenetre(const std::string& titre, pid_t programme) const {
        const auto limite = std::chrono::steady_clock::now() + LimiteBlocage;
        while (std::chrono::steady_clock::now() < limite) {
            siginfo_t fin{};
            if (::waitid(P_PID, static_cast<id_t>(programme), &fin, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                fin.si_pid != 0)
                return false;
            const Issue fenetre = Lancer({"/usr/bin/xwininfo", "-display", display_, "-name", titre}, "", {});
            if (fenetre.statut == 0 && fenetre.sortie.find("Map State: IsViewable") != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The real program at a display of the test's own, its journal caught by a
// system log of the test's own, its error stream kept.
class ProgrammeSurAffichage {
public:
    // Started unless Impossible() says why the journal cannot be caught.
    explicit ProgrammeSurAffichage(const std::string& programme) {
        if (!journal_.Impossible().empty()) return;
        EXPECT_FALSE(affichage_.Display().empty()) << "no virtual display";
        auto environnement =
            EnvironnementSans({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_CTYPE"});
        environnement.push_back("DISPLAY=" + affichage_.Display());
        environnement.push_back("LC_ALL=C.UTF-8");
        char modele[] = "/tmp/majserveur-erreurs-XXXXXX";
        erreurs_ = ::mkstemp(modele);
        EXPECT_GE(erreurs_, 0);
        ::unlink(modele);
        pid_ = Demarrer({programme}, environnement, erreurs_, [&] { journal_.EntrerDansLeFils(); });
        EXPECT_GT(pid_, 0);
    }
    // A program still there (a test that stopped early) is killed.
    ~ProgrammeSurAffichage() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (erreurs_ >= 0) ::close(erreurs_);
    }

    const std::string& Impossible() const { return journal_.Impossible(); }
    AffichageVirtuel& Affichage() { return affichage_; }
    bool AttendreFenetre(const std::string& titre) { return affichage_.AttendreFenetre(titre, pid_); }

    // The exit status, once the program has ended.
    int Fin() {
        const int statut = AttendreFin(pid_);
        pid_ = -1;
        return statut;
    }
    // What the program wrote on its error stream (the toolkit's complaints).
    std::string Erreurs() const {
        std::string texte(4096, '\0');
        texte.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(erreurs_, texte.data(), texte.size(), 0))));
        return texte;
    }
    // The journal's events, once the program has ended.
    std::vector<EvenementSysteme> Journal() { return Evenements(journal_.Recus()); }

private:
    JournalSystemeCapte journal_;
    AffichageVirtuel affichage_;
    int erreurs_ = -1;
    pid_t pid_ = -1;
};

struct CasAffichagePerdu {
    const char* nom;
    std::function<void(composant_dba::Contenu&)> changement;
    const char* fenetre;  // the window up when the display goes
    std::string derniereLigne;  // the journal's last line, up to its duration
    bool versionRafraichie;  // else untouched
    std::vector<std::string> basesCopiees;  // the bases that received the package, the others none
};

void PrintTo(const CasAffichagePerdu& cas, std::ostream* sortie) { *sortie << cas.nom; }

class AffichagePerdu : public Terrain, public ::testing::WithParamInterface<CasAffichagePerdu> {};

TEST_P(AffichagePerdu, EndsTheRunWhereItWasWithItsOwnStatus) {
    const CasAffichagePerdu& cas = GetParam();
    ASSERT_EQ(::access("/usr/bin/xwininfo", X_OK), 0) << "xwininfo (x11-utils) is needed to see the windows";
    Changer(cas.changement);

    ProgrammeSurAffichage programme(Programme());
    if (!programme.Impossible().empty()) GTEST_SKIP() << programme.Impossible();
    const bool vue = programme.AttendreFenetre(cas.fenetre);
    programme.Affichage().Arreter();
    const int statut = programme.Fin();
    ASSERT_TRUE(vue) << "the window \"" << cas.fenetre << "\" was never shown; error stream:\n" << programme.Erreurs();

    EXPECT_EQ(statut, 6) << programme.Erreurs();
    const auto evenements = programme.Journal();
    ASSERT_FALSE(evenements.empty());
    const std::string& derniere = evenements.back().texte;
    EXPECT_EQ(derniere.substr(0, derniere.find(" ; durée ")), cas.derniereLigne);
    EXPECT_EQ(evenements.back().priorite, 8 + 3);
    EXPECT_EQ(Version(), cas.versionRafraichie ? "\r\n" + std::string(VersionAvant) : std::string(VersionAvant));
    for (const std::string& base : NomsBases()) {
        const bool copiee = std::find(cas.basesCopiees.begin(), cas.basesCopiees.end(), base) != cas.basesCopiees.end();
        EXPECT_TRUE(copiee ? PaquetCopie(base) : RienCopie(base)) << base;
    }

    // The share is free: the next run, with nobody to answer and every base
    // reachable, does the whole update.
    Changer([](composant_dba::Contenu& c) {
        c.pannes.clear();
        c.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
    });
    const IssueProgramme suivant = LancerSansOperateur();
    EXPECT_EQ(suivant.statut, 0) << suivant.erreurs << suivant.journal;
    for (const std::string& base : NomsBases()) EXPECT_TRUE(AEnregistrement(base)) << base;
}

INSTANTIATE_TEST_SUITE_P(
    Fenetres, AffichagePerdu,
    ::testing::Values(
        // The default login refused: the login dialog, before any base was processed.
        CasAffichagePerdu{"AtTheLoginDialog",
                          [](composant_dba::Contenu& c) { c.DefinirUtilisateur(UtilisateurDeTest("ADM", "autre")); },
                          "Identification",
                          "Fin du traitement : affichage perdu à la base 1 « Base Une », ouverture, 0 base(s) "
                          "mise(s) à jour, 0 non mise(s) à jour, bases suivantes non traitées, fichier de version "
                          "non touché ; code de sortie 6",
                          false,
                          {}},
        // The server cannot tell BASE2's folder: the folder prompt, mid-run.
        CasAffichagePerdu{"AtTheFolderPromptMidRun",
                          [](composant_dba::Contenu& c) {
                              c.pannes.push_back({Operation::QUI, "BASE2", std::nullopt, std::nullopt});
                          },
                          "MajServeur",
                          "Fin du traitement : affichage perdu à la base 2 « BASE2 », recherche de son dossier, 1 "
                          "base(s) mise(s) à jour, 0 non mise(s) à jour, bases suivantes non traitées, fichier de "
                          "version non touché ; code de sortie 6",
                          false,
                          {"Base Une"}},
        // Every base processed: the summary is up, and the version file is
        // refreshed as after any complete run.
        CasAffichagePerdu{"AtTheSummary", [](composant_dba::Contenu&) {}, "Message TARMELDON",
                          "Fin du traitement : affichage perdu à la synthèse, 3 base(s) mise(s) à jour, 0 non "
                          "mise(s) à jour, fichier de version rafraîchi ; code de sortie 6",
                          true,
                          {"Base Une", "BASE2", "BASE3"}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// The operator closes the summary: the program ends by itself, as it did
// before anything watched for the display's loss, with the summary's status.
using FinOrdinaire = Terrain;

TEST_F(FinOrdinaire, TheOperatorClosingTheSummaryEndsTheRunWithItsOwnStatus) {
    ASSERT_EQ(::access("/usr/bin/xwininfo", X_OK), 0) << "xwininfo (x11-utils) is needed to see the windows";
    ASSERT_EQ(::access("/usr/bin/xdotool", X_OK), 0) << "xdotool is needed to press the summary's OK";

    ProgrammeSurAffichage programme(Programme());
    if (!programme.Impossible().empty()) GTEST_SKIP() << programme.Impossible();
    ASSERT_TRUE(programme.AttendreFenetre("Message TARMELDON")) << programme.Erreurs();
    // The box takes the focus, then Return goes to it as from the keyboard
    // (sent to the window itself, its release would find the box gone).
    const std::vector<std::string> environnement{"DISPLAY=" + programme.Affichage().Display()};
    const Issue focus = Lancer({"/usr/bin/xdotool", "search", "--limit", "1", "--name", "^Message TARMELDON$",
                                "windowfocus", "--sync"},
                               "", environnement);
    ASSERT_EQ(focus.statut, 0) << focus.erreurs;
    const Issue touche = Lancer({"/usr/bin/xdotool", "key", "Return"}, "", environnement);
    EXPECT_EQ(touche.statut, 0) << touche.erreurs;
    const int statut = programme.Fin();

    EXPECT_EQ(statut, 0) << programme.Erreurs();
    const auto evenements = programme.Journal();
    ASSERT_FALSE(evenements.empty());
    EXPECT_EQ(evenements.back().texte.rfind("Fin du traitement : toutes les bases mises à jour ; code de sortie 0 ; ", 0),
              0u)
        << evenements.back().texte;
    EXPECT_EQ(Version(), "\r\n" + std::string(VersionAvant));
}

}  // namespace
}  // namespace maj::test
