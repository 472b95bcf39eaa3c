// The administration tool, run as a real program on a store of its own.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "composant_dba/champs.h"
#include "composant_dba/composant.h"
#include "composant_dba/lancement.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

#ifdef _WIN32
// The tool's lines end as text lines do there, and its folders are the
// system's full paths.
constexpr const char* FIN = "\r\n";
std::string Programme() {
    std::string chemin = std::string("Z:") + DBA_ADMIN;
    for (char& c : chemin)
        if (c == '/') c = '\\';
    return chemin;
}
std::string Complet(std::string chemin) {
    for (char& c : chemin)
        if (c == '/') c = '\\';
    return chemin;
}
#else
constexpr const char* FIN = "\n";
std::string Programme() { return DBA_ADMIN; }
std::string Complet(std::string chemin) { return chemin; }
#endif

class Admin : public ::testing::Test {
protected:
    // `compte`: what runs the tool as another account, nothing for this one.
    Issue Admin_(std::vector<std::string> arguments, const std::string& entree = "",
                 std::vector<std::string> compte = {}) {
        arguments.insert(arguments.begin(), {Programme(), "--magasin", dossier.Natif("magasin")});
        arguments.insert(arguments.begin(), compte.begin(), compte.end());
        return Lancer(arguments, entree, EnvironnementSans({}));
    }

    // What the tool says when it cannot write the store.
    std::string DroitsDuDossier() const {
        return "dba_admin : chaque compte qui se sert du composant, dont celui qui lance la mise à jour, doit pouvoir "
               "créer, écrire, renommer et supprimer des fichiers dans le dossier du magasin " +
               dossier.Natif("magasin") + " ; sinon chaque base est signalée non mise à jour." + FIN;
    }

    DossierTemporaire dossier;
};

TEST_F(Admin, LaysOutAStoreTheComponentServes) {
    ASSERT_EQ(Admin_({"creer"}).statut, 0);
    ASSERT_EQ(Admin_({"utilisateur", "ADM", "--iterations", "1000"}, "\n").statut, 0);
    ASSERT_EQ(Admin_({"utilisateur", "DUPONT", "--iterations", "1000"}, "Mot de passe à moi\n").statut, 0);
    ASSERT_EQ(Admin_({"base", "BASE 1", dossier.Natif("clients/base 1")}).statut, 0);
    ASSERT_EQ(Admin_({"autoriser", "DUPONT", "BASE 1"}).statut, 0);
    ASSERT_EQ(Admin_({"panne", "QUI", "BASE 1", "vide", "1"}).statut, 0);

    const std::string magasin = *dossier.Lire("magasin/MAGASIN.TXT");
    EXPECT_EQ(magasin.find("Mot de passe"), std::string::npos);

    auto client = composant_dba::NouveauClient(dossier.Natif("magasin"));
    EXPECT_EQ(client->Connect("DUPONT", "mauvais", "").erreur(), dba::DBA_E_LOGIN_DENIED);
    ASSERT_TRUE(client->Connect("DUPONT", "Mot de passe à moi", "").ok());
    auto adm = composant_dba::NouveauClient(dossier.Natif("magasin"));
    ASSERT_TRUE(adm->Connect("ADM", "", "").ok());
    EXPECT_EQ(adm->OpenDatabase("TARMELDON", "BASE 1").erreur(), dba::DBA_E_OPEN_DENIED);
    auto base = client->OpenDatabase("TARMELDON", "BASE 1");
    ASSERT_TRUE(base.ok());

    const Issue liste = Admin_({"lister"});
    EXPECT_EQ(liste.statut, 0);
    // Paths as the system writes them (on Windows, single backslashes).
    EXPECT_NE(liste.sortie.find("base BASE 1 : " + Complet(dossier.Natif("clients/base 1")) + FIN), std::string::npos)
        << liste.sortie;
    EXPECT_NE(liste.sortie.find(std::string("panne QUI BASE 1 vide 1 fois") + FIN), std::string::npos);
    EXPECT_EQ(liste.sortie.find("pbkdf2-sha256$"), std::string::npos);
}

TEST_F(Admin, ACorruptedStoreIsReportedWithItsLine) {
    ASSERT_EQ(Admin_({"creer"}).statut, 0);
    dossier.Ecrire("magasin/MAGASIN.TXT", "MAGASIN-DBA 1\n# note\nbase\tA\n");
    for (const auto& commande : std::vector<std::vector<std::string>>{{"verifier"}, {"lister"}, {"base", "B", "/b"}}) {
        const Issue issue = Admin_(commande);
        EXPECT_EQ(issue.statut, 1) << commande[0];
        EXPECT_EQ(issue.erreurs,
                  std::string("dba_admin : MAGASIN.TXT, ligne 3 : « base » attend 2 champs, la ligne en a 1 (0x80040109)") +
                      FIN);
    }
    EXPECT_EQ(*dossier.Lire("magasin/MAGASIN.TXT"), "MAGASIN-DBA 1\n# note\nbase\tA\n");
}

// A folder where the store's lock file goes: no account can write the store,
// and the tool says what its folder must allow.
TEST_F(Admin, AStoreItCannotWriteIsReportedWithTheRightsItsFolderNeeds) {
    dossier.CreerDossier("magasin/MAGASIN.VERROU");
    for (const auto& commande : std::vector<std::vector<std::string>>{{"creer"}, {"base", "B", dossier.Natif("b")}}) {
        const Issue issue = Admin_(commande);
        EXPECT_EQ(issue.statut, 1) << commande[0];
        EXPECT_NE(issue.erreurs.find(std::string("(0x8004010A)") + FIN), std::string::npos) << issue.erreurs;
        EXPECT_TRUE(issue.erreurs.ends_with(DroitsDuDossier())) << issue.erreurs;
    }
}

#ifndef _WIN32
// A store laid out by one account and readable by all, as an administrator
// leaves it, used by another account: the tool reads it, refuses a change and
// says why. As root, the other account is "nobody"; otherwise the store is
// made read-only for this one.
TEST_F(Admin, AStoreLaidOutByAnotherAccountIsReadButNotChanged) {
    ASSERT_EQ(Admin_({"creer"}).statut, 0);
    ASSERT_EQ(Admin_({"base", "A", dossier.Natif("a")}).statut, 0);
    const std::string magasin = dossier.Natif("magasin");
    const std::vector<std::string> fichiers = {magasin + "/MAGASIN.TXT", magasin + "/MAGASIN.VERROU"};
    std::vector<std::string> compte;
    mode_t modeDossier = 0555, modeFichiers = 0444;
    if (::geteuid() == 0) {
        const passwd* personne = ::getpwnam("nobody");
        if (personne == nullptr || ::access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "cannot run as another account here (no account \"nobody\" or no setpriv)";
        compte = {"/usr/bin/setpriv", "--reuid=" + std::to_string(personne->pw_uid),
                  "--regid=" + std::to_string(personne->pw_gid), "--clear-groups", "--"};
        modeDossier = 0755;
        modeFichiers = 0644;
        EXPECT_EQ(::chmod(dossier.Natif().c_str(), 0755), 0);
    }
    EXPECT_EQ(::chmod(magasin.c_str(), modeDossier), 0);
    for (const auto& fichier : fichiers) EXPECT_EQ(::chmod(fichier.c_str(), modeFichiers), 0);

    const Issue lu = Admin_({"lister"}, "", compte);
    EXPECT_EQ(lu.statut, 0) << lu.erreurs;
    EXPECT_NE(lu.sortie.find("base A : "), std::string::npos) << lu.sortie;
    const Issue change = Admin_({"base", "B", dossier.Natif("b")}, "", compte);
    EXPECT_EQ(change.statut, 1);
    EXPECT_TRUE(change.erreurs.ends_with(DroitsDuDossier())) << change.erreurs;

    EXPECT_EQ(::chmod(magasin.c_str(), 0700), 0);
    for (const auto& fichier : fichiers) EXPECT_EQ(::chmod(fichier.c_str(), 0600), 0);
    EXPECT_EQ(Admin_({"lister"}).sortie.find("base B"), std::string::npos);
}
#endif

TEST_F(Admin, WrongUseShowsTheUsageAndChangesNothing) {
    ASSERT_EQ(Admin_({"creer"}).statut, 0);
    const std::string avant = *dossier.Lire("magasin/MAGASIN.TXT");
    const std::vector<std::vector<std::string>> cas = {
        {},
        {"inconnue"},
        {"base", "A"},
        {"panne", "Write", "A", "0x80004005"},
        {"panne", "Read", "A", "80004005"},
        {"panne", "Read", "A", "0x80004005", "0"},
        {"utilisateur", "ADM", "--iterations", "10"},
        {"autoriser", "ADM", "A"},  // no such user nor base: refused by the store
    };
    for (const auto& c : cas) {
        const Issue issue = Admin_(c, "\n");
        EXPECT_NE(issue.statut, 0) << (c.empty() ? "" : c[0]);
        EXPECT_FALSE(issue.erreurs.empty());
    }
    EXPECT_EQ(*dossier.Lire("magasin/MAGASIN.TXT"), avant);
}

// Without a store given, the usage names the default one as the system
// writes paths, whatever the form of the build's constant.
TEST(AdminSansMagasin, TheUsageNamesTheDefaultStoreAsTheSystemWritesPaths) {
    const Issue issue = Lancer({Programme()}, "", EnvironnementSans({}));
    const std::string annonce = "Le magasin par défaut est ";
    const auto debut = issue.erreurs.find(annonce);
    ASSERT_NE(debut, std::string::npos) << issue.erreurs;
    const auto fin = issue.erreurs.find(FIN, debut);
    ASSERT_NE(fin, std::string::npos);
    const std::string chemin = issue.erreurs.substr(debut + annonce.size(), fin - debut - annonce.size());
#ifdef _WIN32
    EXPECT_EQ(chemin.find('/'), std::string::npos) << chemin;
    EXPECT_EQ(chemin.substr(1, 2), ":\\") << chemin;
#else
    EXPECT_EQ(chemin.substr(0, 1), "/") << chemin;
#endif
}

}  // namespace
}  // namespace maj::test
