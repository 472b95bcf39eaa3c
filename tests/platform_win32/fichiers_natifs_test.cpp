// Native file operations on the share: whole reads of regular files only,
// replacement in one step, the listing of regular files, parent folders.

#include "platform/win32/fichiers_natifs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fichier_entier.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace maj::win32;

// The fixture's "partage" folder is reached under this name, so files written with
// dossier.Ecrire("partage/...") are read and replaced through it.
const std::string Partage = "\\\\127.0.0.1\\MERVANT";

// As the stand-in writes its store.
DWORD RemplacerFichier(const std::string& chemin, std::string_view octets) {
    // Every test replacement goes through the same options: a file that did not exist gets mode
    // 0600, the old file's rights are not kept, and the write is asked to be durable.
    return natif::EcrireEntier(chemin, octets, {.lien = natif::Lien::Remplace,
                                                .ecritureExigee = false,
                                                .droitsGardes = false,
                                                .modeSiNouveau = 0600,
                                                .durable = true});
}

class FichiersNatifs : public ::testing::Test {
protected:
    // Each test starts from an empty share folder in its own temporary directory.
    FichiersNatifs() { dossier.CreerDossier("partage"); }
    DossierTemporaire dossier;
};

TEST_F(FichiersNatifs, AWholeReadGivesEveryByteAndRefusesFoldersAndOversizedFiles) {
    std::string octets;
    for (int c = 0; c < 256; ++c) octets += static_cast<char>(c);
    dossier.Ecrire("partage/tout.bin", octets);
    std::string lu;
    // The file holds 256 bytes, so a limit of 1000 reads it all while a limit of 255, one byte
    // short, is refused with ERROR_FILE_TOO_LARGE.
    EXPECT_EQ(LireTout(Partage + "\\tout.bin", 1000, lu), 0u);
    EXPECT_EQ(lu, octets);
    EXPECT_EQ(LireTout(Partage + "\\tout.bin", 255, lu), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    // The share folder itself is not a regular file, so its whole read fails.
    EXPECT_NE(LireTout(Partage, 1000, lu), 0u);
    EXPECT_EQ(LireTout(Partage + "\\absent.txt", 1000, lu), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FichiersNatifs, AReplacementLeavesTheNewContentAndNothingBeside) {
    // The old content is longer than the new one, so a leftover tail would show; the space and
    // accent check the name's conversion.
    dossier.Ecrire("partage/f é.txt", "ancien contenu, plus long que le nouveau");
    EXPECT_EQ(RemplacerFichier(Partage + "\\f é.txt", "nouveau"), 0u);
    EXPECT_EQ(dossier.Lire("partage/f é.txt"), "nouveau");
    EXPECT_EQ(RemplacerFichier(Partage + "\\neuf.txt", "neuf\r\n"), 0u);
    EXPECT_EQ(dossier.Lire("partage/neuf.txt"), "neuf\r\n");
    std::vector<std::string> noms;
    // The listing holds exactly the two names, so no temporary file was left beside them.
    ASSERT_EQ(FichiersReguliers(Partage, noms), 0u);
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{"f é.txt", "neuf.txt"}));
}

TEST_F(FichiersNatifs, AReplacementThatCannotMoveKeepsTheOldAndLeavesNothing) {
    // A folder stands where the file should go: the move is refused.
    dossier.CreerDossier("partage/VERSION.txt");
    EXPECT_NE(RemplacerFichier(Partage + "\\VERSION.txt", "nouveau"), 0u);
    std::vector<std::string> noms;
    ASSERT_EQ(FichiersReguliers(Partage, noms), 0u);
    // The folder is not a regular file, so an empty listing means the failed move left no
    // temporary file.
    EXPECT_TRUE(noms.empty());
    // Into a folder that does not exist nothing is written.
    EXPECT_EQ(RemplacerFichier(Partage + "\\absent\\VERSION.txt", "x"), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FichiersNatifs, TheListingHoldsRegularFilesOnly) {
    dossier.Ecrire("partage/A.DAT", "a");
    dossier.Ecrire("partage/b c'd.DAT", "b");
    dossier.Ecrire("partage/SOUS/C.DAT", "c");
    std::vector<std::string> noms;
    ASSERT_EQ(FichiersReguliers(Partage, noms), 0u);
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{"A.DAT", "b c'd.DAT"}));
    // A trailing separator lists the same folder.
    EXPECT_EQ(FichiersReguliers(Partage + "\\", noms), 0u);
    EXPECT_EQ(noms.size(), 2u);
    // A missing folder gives ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(FichiersReguliers(Partage + "\\ABSENT", noms), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(DossierParent, OfEachFormOfPath) {
    const std::pair<std::string, std::string> cas[] = {
        {"C:\\a\\b.txt", "C:\\a"},
        {"C:\\b.txt", "C:\\"},
        {"\\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt", "\\\\127.0.0.1\\MERVANT\\TARMELDON"},
        {"a/b", "a"},
        {"b.txt", "."},
        {"\\b.txt", "\\"},
    };
    // A drive root keeps its backslash, a bare name gives "." and a forward slash also separates.
    for (const auto& [chemin, parent] : cas) EXPECT_EQ(DossierParent(chemin), parent) << chemin;
}

}  // namespace
}  // namespace maj::test
