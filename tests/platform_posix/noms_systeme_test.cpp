// Names on disk in the system's encoding: UTF-8 under a UTF-8 locale, as the
// operator's terminal types them, Windows-1252 otherwise; the lines of the
// share's files stay bytes of the 8-bit code page either way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/systeme_posix.h"
#include "support/partage_temporaire.h"

namespace maj::posix {
namespace {

// Sets the locale variables for one case, and puts them back after.
class Locale {
public:
    Locale(const char* lcAll, const char* lang) {
        for (const char* nom : Noms) {
            const char* valeur = std::getenv(nom);
            avant_.emplace_back(nom, valeur ? std::optional<std::string>(valeur) : std::nullopt);
            ::unsetenv(nom);
        }
        if (lcAll) ::setenv("LC_ALL", lcAll, 1);
        if (lang) ::setenv("LANG", lang, 1);
    }
    ~Locale() {
        for (const auto& [nom, valeur] : avant_) {
            if (valeur) ::setenv(nom, valeur->c_str(), 1);
            else ::unsetenv(nom);
        }
    }

private:
    static constexpr const char* Noms[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> avant_;
};

struct CasLocale {
    const char* nom;
    const char* lcAll;
    const char* lang;
    EncodageNoms attendu;
};

class EncodageDuSysteme : public ::testing::TestWithParam<CasLocale> {};

TEST_P(EncodageDuSysteme, FollowsTheLocaleTheEnvironmentNames) {
    const CasLocale cas = GetParam();
    Locale locale(cas.lcAll, cas.lang);
    EXPECT_EQ(EncodageNomsDuSysteme(), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, EncodageDuSysteme,
    ::testing::Values(CasLocale{"Utf8", "C.UTF-8", nullptr, EncodageNoms::Utf8},
                      CasLocale{"LangOnly", nullptr, "C.UTF-8", EncodageNoms::Utf8},
                      CasLocale{"C", "C", "C.UTF-8", EncodageNoms::Windows1252},
                      CasLocale{"Nothing", nullptr, nullptr, EncodageNoms::Windows1252},
                      // A locale the machine does not have: the default.
                      CasLocale{"NotInstalled", "xx_YY.ISO-8859-1", nullptr, EncodageNoms::Windows1252}),
    [](const auto& c) { return std::string(c.param.nom); });

struct CasNom {
    const char* nom;
    EncodageNoms encodage;
    std::string texte;  // the name as the run holds it
    std::string octets;  // the same name on disk
};

class NomsSurDisque : public ::testing::TestWithParam<CasNom> {};

// A name reaches the disk in the system's encoding, and a name listed on
// disk comes back as the text that names it again.
TEST_P(NomsSurDisque, GoToTheDiskAndBackInTheSystemsEncoding) {
    const CasNom cas = GetParam();
    test::DossierTemporaire dossier;
    dossier.CreerDossier("partage");
    dossier.Ecrire("programme/" + cas.octets, "x");
    SystemePosix systeme(dossier.Natif("partage"), dossier.Natif("programme"), cas.encodage);

    const std::string programme = *systeme.DossierProgramme();
    auto natif = systeme.CheminNatif(systeme.Joindre(programme, cas.texte));
    ASSERT_TRUE(natif.ok());
    EXPECT_EQ(*natif, dossier.Natif("programme") + "/" + cas.octets);
    EXPECT_EQ(systeme.Examiner(systeme.Joindre(programme, cas.texte)).valeur_ou(NatureChemin::Absent),
              NatureChemin::Fichier);

    auto listeur = systeme.CreerListeur();
    ASSERT_TRUE(listeur.ok());
    auto fichiers = (*listeur)->FichiersDuDossier(programme);
    ASSERT_TRUE(fichiers.ok());
    ASSERT_EQ(fichiers->size(), 1u);
    EXPECT_EQ(fichiers->front(), systeme.Joindre(programme, cas.texte));
    // The lines of the share's files are bytes of the code page all the same.
    EXPECT_EQ(systeme.DepuisCodePage("\xE9"), "é");
}

INSTANTIATE_TEST_SUITE_P(
    Noms, NomsSurDisque,
    ::testing::Values(CasNom{"Utf8", EncodageNoms::Utf8, "Société", "Société"},
                      CasNom{"Windows1252", EncodageNoms::Windows1252, "Société", "Soci\xE9t\xE9"},
                      // Written by another program in another encoding: the
                      // same bytes reach the file again.
                      CasNom{"NotUtf8OnAUtf8System", EncodageNoms::Utf8, "Soci\xE9t\xE9", "Soci\xE9t\xE9"}),
    [](const auto& c) { return std::string(c.param.nom); });

}  // namespace
}  // namespace maj::posix
