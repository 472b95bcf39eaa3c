// Folders typed by the operator holding shell syntax, quotes, option
// lookalikes, line ends, escape sequences, bytes above 0x7F or 10 MB of
// text: each is taken as the folder it names, nothing else. An existing one
// receives the package and goes whole into the update request; one that does
// not exist makes the base not updated and creates nothing anywhere.

#include <gtest/gtest.h>

#include <filesystem>

#include "fiabilite/banc_paquet.h"
#include "platform/posix/systeme_posix.h"

namespace maj::test {
namespace {

namespace fs = std::filesystem;

struct CasSaisie {
    const char* nom;
    std::string saisie;       // relative to the test's folder when `dansLeDossier`
    std::string octetsDisque;  // the same name as bytes on disk; empty: the folder does not exist
    bool dansLeDossier = true;
    // How the system encodes names: typed text reaches the disk in it.
    posix::EncodageNoms encodage = posix::EncodageNoms::Windows1252;
};

const std::string Piege = "tape $(touch PIEGE1) ; `touch PIEGE2` |&<> 'x' \"y\"";

const std::vector<CasSaisie> Cas{
    {"SyntaxeDuShell", Piege, Piege},
    {"LigneEtEchappement", "ligne\nsuite\x1b[0m été", "ligne\nsuite\x1b[0m \xE9t\xE9"},
    // Typed at a UTF-8 terminal on a system whose names are UTF-8.
    {"AccentsEnUtf8", "Société Martin", "Société Martin", true, posix::EncodageNoms::Utf8},
    {"TiretEnTete", "-rf", "", false},
    {"OptionLongue", "--help", "", false},
    {"DixMegaOctets", std::string(10u * 1024 * 1024, 'X'), "", false},
};

class SaisiesHostiles : public BancPaquet, public ::testing::WithParamInterface<CasSaisie> {};

void PrintTo(const CasSaisie& cas, std::ostream* flux) { *flux << cas.nom; }

TEST_P(SaisiesHostiles, ATypedFolderIsTakenAsTheFolderItNamesAndNothingElse) {
    const CasSaisie& cas = GetParam();
    const std::string saisie = cas.dansLeDossier ? dossier.Natif("clients") + "/" + cas.saisie : cas.saisie;
    if (!cas.octetsDisque.empty()) fs::create_directories(dossier.Chemin() / "clients" / cas.octetsDisque / "INSTALLMAJ");
    Bases("A\r\n");
    composant.qui = [](const std::string&, int) { return std::string(); };
    const bool existe = !cas.octetsDisque.empty();
    const fs::path install = dossier.Chemin() / "clients" / cas.octetsDisque / "INSTALLMAJ";
    auto paquetEnPlace = [&] {
        for (const char* nom : {"MANIFESTE.TXT", "MAJ.SQL"})
            if (dossier.Lire(fs::relative(install / nom, dossier.Chemin())) !=
                dossier.Lire(std::string("programme/INSTALLMAJ/") + nom))
                return false;
        return true;
    };
    // The server finds the package in the folder typed, and only there.
    std::vector<std::string> demandes;
    composant.execution = [&](const std::string& base, const std::vector<std::string>& champs) {
        if (champs.size() == 2 && champs[1].rfind("LANCEMAJCD ", 0) == 0) {
            demandes.push_back(champs[1]);
            if (existe && paquetEnPlace()) marquees_.insert(base);
        }
        return Succes;
    };
    operateur.reponsesSaisie.push_back(saisie);

    posix::SystemePosix systemeDuCas(dossier.Natif("partage"), dossier.Natif("programme"), cas.encodage);
    EXPECT_EQ(Lancer(systemeDuCas), existe ? FinDuTraitement::ToutesAJour : FinDuTraitement::AvecErreurs);
    ASSERT_EQ(demandes.size(), 1u);
    EXPECT_EQ(demandes[0], "LANCEMAJCD " + Programme() + " " + saisie.substr(0, 1) + " VIDE " + saisie);
    EXPECT_EQ(paquetEnPlace(), existe);
    for (const fs::path& racine : {dossier.Chemin(), fs::current_path()})
        for (const auto& e : fs::recursive_directory_iterator(racine, fs::directory_options::skip_permission_denied))
            EXPECT_EQ(e.path().filename().string().rfind("PIEGE", 0), std::string::npos) << e.path();
    EXPECT_FALSE(fs::exists(fs::current_path() / cas.saisie.substr(0, 255))) << "created in the working folder";
}

INSTANTIATE_TEST_SUITE_P(ChaqueSaisie, SaisiesHostiles, ::testing::ValuesIn(Cas), NomDuCas());

}  // namespace
}  // namespace maj::test
