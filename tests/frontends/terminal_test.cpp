// The terminal front end through a real pty: the test types as the operator
// would, and reads what the terminal shows.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "commun/texte.h"
#include "support/pty.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace std::chrono_literals;

std::string NomSysteme() {
    const passwd* entree = ::getpwuid(::geteuid());
    return entree ? entree->pw_name : "";
}

class Terminal : public ::testing::Test {
protected:
    Terminal() {
        dossier.CreerDossier("partage");
        dossier.Ecrire("programme/INSTALLMAJ/patch.sql", "-- 733\n");
        dossier.CreerDossier("bases/A/INSTALLMAJ");
    }

    Pty Lancer() { return Pty(ESSAI_TERMINAL, {dossier.Natif()}); }

    DossierTemporaire dossier;
};

bool EchoEtLignes(const termios& reglages) {
    return (reglages.c_lflag & ECHO) && (reglages.c_lflag & ICANON);
}

TEST_F(Terminal, RefusedDefaultLoginThenTypedCredentialsAndTheSummary) {
    // The second base's name carries an escape sequence that must not reach
    // the terminal as such.
    dossier.Ecrire("partage/BASES.TXT", "A\r\nSANSCHEMIN\x1b[2J\r\n");
    Pty pty = Lancer();

    ASSERT_TRUE(pty.Attendre("Mise à niveau — Mise à niveau en cours..."));
    ASSERT_TRUE(pty.Attendre("Identification (Entrée : Ok, Échap : Annuler)"));
    // Pre-filled with the system's user name, fully selected: typing replaces it.
    ASSERT_TRUE(pty.Attendre("Utilisateur : " + NomSysteme()));
    pty.Taper("dupontx");
    pty.Taper("\x1b[D");  // a cursor key is not Escape
    pty.Taper("\x7f\n");
    ASSERT_TRUE(pty.Attendre("Mot de Passe : "));
    pty.Taper("mauvais\n");

    // Refused: the dialog again, with the name typed last.
    ASSERT_TRUE(pty.Attendre("Utilisateur : dupont"));
    pty.Taper("\n");
    ASSERT_TRUE(pty.Attendre("Mot de Passe : "));
    pty.Taper("s3cretz\x7f\n");

    // The server does not know the second base's folder: the prompt, read
    // with the terminal's own echo back on.
    ASSERT_TRUE(pty.Attendre("MajServeur [saisie]\r\nSaisir le chemin de la base SANSCHEMIN^[[2J.\r\n"
                             "(ex:D:\\BASESCLIENTS\\BASEAFA)\r\n"));
    ASSERT_TRUE(pty.Attendre("> "));
    pty.Taper("d:\\clients\n");
    ASSERT_TRUE(pty.Attendre("d:\\clients"));

    ASSERT_TRUE(pty.Attendre("Message TARMELDON [information]\r\n"
                             "Mise à jour du serveur terminée avec succès.\r\n\r\n"
                             "Base A : mise à jour.\r\nBase SANSCHEMIN^[[2J : mise à jour.\r\n"
                             "Appuyez sur Entrée pour continuer."));
    pty.Taper("\n");
    const int statut = pty.Fin();
    ASSERT_TRUE(WIFEXITED(statut)) << pty.Sortie();
    EXPECT_EQ(WEXITSTATUS(statut), 0);

    const std::string& sortie = pty.Sortie();
    EXPECT_EQ(sortie.find("mauvais"), std::string::npos);
    EXPECT_EQ(sortie.find("s3cret"), std::string::npos);
    EXPECT_NE(sortie.find("Mot de Passe : *******\r\n"), std::string::npos) << sortie;
    // Seven stars, then the last one rubbed out.
    EXPECT_NE(sortie.find("Mot de Passe : *******\b \b\r\n"), std::string::npos) << sortie;
    EXPECT_EQ(sortie.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(pty.Reglages().c_lflag, pty.Initiaux().c_lflag);
}

// Keys typed before an exchange shows answer nothing: here a line typed
// ahead of the folder prompt is dropped, and the prompt waits for its answer.
TEST_F(Terminal, KeysTypedAheadAnswerNothing) {
    dossier.Ecrire("partage/BASES.TXT", "SANSCHEMIN\r\n");
    dossier.CreerDossier("bases/SANSCHEMIN/INSTALLMAJ");
    Pty pty = Lancer();
    ASSERT_TRUE(pty.Attendre("Utilisateur : "));
    pty.Taper("dupont\ns3cret\nzzz\n");
    ASSERT_TRUE(pty.Attendre("\r\n> "));
    pty.Taper(dossier.Natif("bases/SANSCHEMIN") + "\n");
    ASSERT_TRUE(pty.Attendre("Mise à jour du serveur terminée avec succès."));
    ASSERT_TRUE(pty.Attendre("Appuyez sur Entrée pour continuer."));
    pty.Taper("\n");
    const int statut = pty.Fin();
    ASSERT_TRUE(WIFEXITED(statut)) << pty.Sortie();
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    // The update's file went to the folder typed at the prompt.
    EXPECT_TRUE(dossier.Lire("bases/SANSCHEMIN/INSTALLMAJ/patch.sql").has_value());
}

// The status line fits the terminal, whatever its width and when the width
// changes while the run works: no drawing reaches the last column, where
// the terminal would wrap it and every turn would add a line.
struct CasLargeur {
    const char* nom;
    unsigned short avant, apres;  // the width at the start, and from the folder prompt on
};

class LargeurEtat : public Terminal, public ::testing::WithParamInterface<CasLargeur> {};

// The status drawings in `sortie`: each is the status text (the caption,
// then Label1 or where the run is), cut or not, then a space and the turning
// mark.
std::vector<std::string> DessinsEtat(std::string_view sortie) {
    const std::string etat = "Mise à niveau — ";
    std::vector<std::string> dessins;
    std::size_t debut = 0;
    for (std::size_t k = 0; k <= sortie.size(); ++k) {
        if (k < sortie.size() && sortie[k] != '\r' && sortie[k] != '\n') continue;
        const std::string_view morceau = sortie.substr(debut, k - debut);
        debut = k + 1;
        if (morceau.size() < 3 || morceau[morceau.size() - 2] != ' ' ||
            std::string_view("|/-\\ ").find(morceau.back()) == std::string_view::npos)
            continue;
        const std::string_view texte = morceau.substr(0, morceau.size() - 2);
        if (!texte.empty() && (etat.starts_with(texte) || texte.starts_with(etat))) dessins.emplace_back(morceau);
    }
    return dessins;
}

TEST_P(LargeurEtat, TheStatusLineNeverReachesTheLastColumn) {
    const CasLargeur cas = GetParam();
    dossier.Ecrire("partage/BASES.TXT", "SANSCHEMIN\r\nA\r\n");
    dossier.CreerDossier("bases/SANSCHEMIN/INSTALLMAJ");
    Pty pty(ESSAI_TERMINAL, {dossier.Natif()}, [largeur = cas.avant] {
        winsize taille{};
        taille.ws_row = 40;
        taille.ws_col = largeur;
        ::ioctl(STDIN_FILENO, TIOCSWINSZ, &taille);
    });
    ASSERT_TRUE(pty.Attendre("Utilisateur : "));
    pty.Taper("dupont\n");
    ASSERT_TRUE(pty.Attendre("Mot de Passe : "));
    pty.Taper("s3cret\n");
    ASSERT_TRUE(pty.Attendre("\r\n> "));
    const std::size_t redimensionne = pty.Sortie().size();
    pty.Redimensionner(cas.apres);
    pty.Taper(dossier.Natif("bases/SANSCHEMIN") + "\n");
    ASSERT_TRUE(pty.Attendre("Appuyez sur Entrée pour continuer."));
    pty.Taper("\n");
    EXPECT_EQ(pty.Fin(), 0);

    const std::string sortie = pty.Sortie();
    for (const auto& [depuis, jusque, largeur] :
         {std::tuple{std::size_t{0}, redimensionne, cas.avant}, std::tuple{redimensionne, sortie.size(), cas.apres}}) {
        const auto dessins = DessinsEtat(std::string_view(sortie).substr(depuis, jusque - depuis));
        EXPECT_FALSE(dessins.empty()) << "width " << largeur;
        for (const std::string& dessin : dessins)
            EXPECT_LT(NombreCaracteres(dessin), largeur) << "\"" << dessin << "\" at width " << largeur;
    }
}

INSTANTIATE_TEST_SUITE_P(Largeurs, LargeurEtat,
                         ::testing::Values(CasLargeur{"Wide", 200, 200}, CasLargeur{"Narrow", 20, 20},
                                           CasLargeur{"JustTooNarrow", 43, 43}, CasLargeur{"Shrinks", 80, 24},
                                           CasLargeur{"Grows", 12, 60}),
                         [](const auto& c) { return std::string(c.param.nom); });

// The terminal's line as it shows after each drawing: the text written since
// the last carriage return over what was there, trailing blanks left out.
std::vector<std::string> LignesMontrees(std::string_view sortie) {
    std::vector<std::string> montrees;
    std::vector<std::string> ligne;  // one character per column
    std::size_t colonne = 0;
    const auto montrer = [&] {
        std::string texte;
        for (const std::string& c : ligne) texte += c;
        while (!texte.empty() && texte.back() == ' ') texte.pop_back();
        if (!texte.empty()) montrees.push_back(texte);
    };
    for (std::size_t k = 0; k < sortie.size();) {
        const char c = sortie[k];
        if (c == '\r' || c == '\n') {
            montrer();
            colonne = 0;
            if (c == '\n') ligne.clear();
            ++k;
            continue;
        }
        if (c == '\b') {
            if (colonne > 0) --colonne;
            ++k;
            continue;
        }
        std::size_t fin = k + 1;
        while (fin < sortie.size() && (static_cast<unsigned char>(sortie[fin]) & 0xC0) == 0x80) ++fin;
        if (colonne < ligne.size()) ligne[colonne] = std::string(sortie.substr(k, fin - k));
        else ligne.emplace_back(sortie.substr(k, fin - k));
        ++colonne;
        k = fin;
    }
    montrer();
    return montrees;
}

// The status line tells each step of each base, and a shorter status leaves
// nothing of a longer one showing.
TEST_F(Terminal, TheStatusLineTellsEachStepOfEachBase) {
    dossier.Ecrire("partage/BASES.TXT", "A\r\nB\r\n");
    dossier.CreerDossier("bases/B/INSTALLMAJ");
    Pty pty = Lancer();
    ASSERT_TRUE(pty.Attendre("Utilisateur : "));
    pty.Taper("dupont\n");
    ASSERT_TRUE(pty.Attendre("Mot de Passe : "));
    pty.Taper("s3cret\n");
    ASSERT_TRUE(pty.Attendre("Appuyez sur Entrée pour continuer."));
    pty.Taper("\n");
    EXPECT_EQ(pty.Fin(), 0);

    // Each status shown, without its turning mark, once however often drawn.
    std::vector<std::string> etats;
    for (std::string ligne : LignesMontrees(pty.Sortie())) {
        if (!ligne.starts_with("Mise à niveau — ")) continue;
        if (ligne.size() > 2 && ligne[ligne.size() - 2] == ' ' && std::string_view("|/-\\").find(ligne.back()) != std::string_view::npos)
            ligne.resize(ligne.size() - 2);
        if (etats.empty() || etats.back() != ligne) etats.push_back(ligne);
    }
    EXPECT_EQ(etats, (std::vector<std::string>{
                         "Mise à niveau — Mise à niveau en cours...",
                         "Mise à niveau — 0 % — Base 1/2, ouverture : A",
                         "Mise à niveau — 0 % — Base 1/2, localisation : A",
                         "Mise à niveau — 0 % — Base 1/2, copie 1/1 : A",
                         "Mise à niveau — 25 % — Base 1/2, mise à jour : A",
                         "Mise à niveau — 50 % — Base 1/2, vérification : A",
                         "Mise à niveau — 50 % — Base 2/2, ouverture : B",
                         "Mise à niveau — 50 % — Base 2/2, localisation : B",
                         "Mise à niveau — 50 % — Base 2/2, copie 1/1 : B",
                         "Mise à niveau — 75 % — Base 2/2, mise à jour : B",
                         "Mise à niveau — 100 % — Base 2/2, vérification : B",
                     }));
}

struct CasAnnulation {
    const char* nom;
    bool auMotPasse;  // typed at the password, else at the name
    const char* touches;
};

class Annulation : public Terminal, public ::testing::WithParamInterface<CasAnnulation> {};

TEST_P(Annulation, EndsTheRunWithItsMessage) {
    dossier.Ecrire("partage/BASES.TXT", "A\r\n");
    Pty pty = Lancer();
    ASSERT_TRUE(pty.Attendre("Utilisateur : "));
    if (GetParam().auMotPasse) {
        pty.Taper("\n");
        ASSERT_TRUE(pty.Attendre("Mot de Passe : "));
    }
    pty.Taper(GetParam().touches);
    ASSERT_TRUE(pty.Attendre("Message TARMELDON [erreur]\r\nLes bases de données n'ont pas été mise a jour.\r\n"));
    EXPECT_EQ(pty.Reglages().c_lflag, pty.Initiaux().c_lflag);
    pty.Taper("\n");
    const int statut = pty.Fin();
    ASSERT_TRUE(WIFEXITED(statut)) << pty.Sortie();
    EXPECT_EQ(WEXITSTATUS(statut), 2);
}

INSTANTIATE_TEST_SUITE_P(Touches, Annulation,
                         ::testing::Values(CasAnnulation{"EscapeAtTheName", false, "\x1b"},
                                           CasAnnulation{"EscapeAtThePassword", true, "abc\x1b"},
                                           CasAnnulation{"EndOfInputAtThePassword", true, "\x04"}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(Terminal, EmptyFolderAnswerEndsTheRun) {
    dossier.Ecrire("partage/BASES.TXT", "SANSCHEMIN\r\n");
    Pty pty = Lancer();
    ASSERT_TRUE(pty.Attendre("Utilisateur : "));
    pty.Taper("dupont\n");
    ASSERT_TRUE(pty.Attendre("Mot de Passe : "));
    pty.Taper("s3cret\n");
    ASSERT_TRUE(pty.Attendre("> "));
    pty.Taper("\n");
    ASSERT_TRUE(pty.Attendre("Message TARMELDON [erreur]\r\n"
                             "PB DANS LA RECUPERATION DU CHEMIN DE LA BASE DE DONNEES. MERCI D'APPELER TARMELDON"));
    pty.Taper("\x04");  // end of input closes a message too
    const int statut = pty.Fin();
    ASSERT_TRUE(WIFEXITED(statut)) << pty.Sortie();
    EXPECT_EQ(WEXITSTATUS(statut), 2);
}

// A signal that ends the program while the password is being typed leaves
// the terminal as it found it, and nothing typed on the screen.
struct CasSignal {
    const char* nom;
    int signal;
    const char* touches;  // typed to raise it; nothing: sent by kill
};

class SignalAuMotPasse : public Terminal, public ::testing::WithParamInterface<CasSignal> {};

TEST_P(SignalAuMotPasse, RestoresTheTerminal) {
    dossier.Ecrire("partage/BASES.TXT", "A\r\n");
    Pty pty = Lancer();
    ASSERT_TRUE(pty.Attendre("Utilisateur : "));
    pty.Taper("dupont\n");
    ASSERT_TRUE(pty.Attendre("Mot de Passe : "));
    pty.Taper("s3c");
    ASSERT_TRUE(pty.Attendre("***"));
    EXPECT_FALSE(EchoEtLignes(pty.Reglages()));
    if (GetParam().touches) pty.Taper(GetParam().touches);
    else ::kill(pty.Processus(), GetParam().signal);

    const int statut = pty.Fin();
    ASSERT_TRUE(WIFSIGNALED(statut)) << pty.Sortie();
    EXPECT_EQ(WTERMSIG(statut), GetParam().signal);
    EXPECT_EQ(pty.Reglages().c_lflag, pty.Initiaux().c_lflag);
    EXPECT_EQ(pty.Sortie().find("s3c"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signaux, SignalAuMotPasse,
                         ::testing::Values(CasSignal{"CtrlC", SIGINT, "\x03"},
                                           CasSignal{"Terminate", SIGTERM, nullptr},
                                           CasSignal{"HangUp", SIGHUP, nullptr}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

}  // namespace
}  // namespace maj::test
