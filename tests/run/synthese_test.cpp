// The summary that ends a complete run: its kind and its text, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>

#include "run/banc_traitement.h"

namespace maj::test {
namespace {

std::string ListeDeBases(int debut, int fin) {
    std::string texte;
    for (int k = debut; k <= fin; ++k) texte += "B" + std::to_string(k) + "\r\n";
    return texte;
}

// The updated lines of bases B`debut` to B`fin`, with an empty line at `absente`.
std::string MisesAJour(int debut, int fin, int absente) {
    std::string texte;
    for (int k = debut; k <= fin; ++k)
        texte += k == absente ? "\r\n" : "Base B" + std::to_string(k) + " : mise à jour.\r\n";
    return texte;
}

// The not-updated lines of bases B`debut` to B`fin`.
std::string NonMisesAJour(int debut, int fin) {
    std::string texte;
    for (int k = debut; k <= fin; ++k) texte += "Base B" + std::to_string(k) + " : non mise à jour.\r\n";
    return texte;
}

struct CasSynthese {
    const char* nom;
    std::string fichier;                    // the base list file
    std::vector<std::string> nonMisesAJour;  // bases whose marker is missing
    std::string message;                    // as the operator sees it: kind, title, text
    FinDuTraitement fin;
};

class Summary : public BancTraitement, public ::testing::WithParamInterface<CasSynthese> {};

TEST_P(Summary, TextAndKindFollowTheVerdicts) {
    const CasSynthese& cas = GetParam();
    Bases(cas.fichier);
    composant.lectureMarqueur = [&cas](const std::string& base) {
        const bool absent = std::find(cas.nonMisesAJour.begin(), cas.nonMisesAJour.end(), base) !=
                            cas.nonMisesAJour.end();
        return absent ? dba::DBA_E_RECORD_MISSING : Succes;
    };

    EXPECT_EQ(Lancer(), cas.fin);
    EXPECT_EQ(Lignes({"information", "critique"}), std::vector<std::string>{cas.message});
    // A complete run refreshes the version file whatever the verdicts.
    EXPECT_EQ(Version(), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Synthese, Summary,
    ::testing::Values(
        CasSynthese{"AllUpdated", "A\r\nB\r\nC\r\n", {},
                    "information [Message TARMELDON] Mise à jour du serveur terminée avec succès.\r\n\r\n"
                    "Base A : mise à jour.\r\nBase B : mise à jour.\r\nBase C : mise à jour.\r\n",
                    FinDuTraitement::ToutesAJour},
        // An updated base's line stands at its own position: B leaves an
        // empty line between A and C.
        CasSynthese{"MiddleNotUpdated", "A\r\nB\r\nC\r\n", {"B"},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
                    "Base A : mise à jour.\r\n\r\nBase C : mise à jour.\r\n"
                    "\r\n"
                    "Base B : non mise à jour.\r\n"
                    "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        CasSynthese{"FirstNotUpdated", "A\r\nB\r\nC\r\n", {"A"},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
                    "\r\nBase B : mise à jour.\r\nBase C : mise à jour.\r\n"
                    "\r\n"
                    "Base A : non mise à jour.\r\n"
                    "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        CasSynthese{"LastNotUpdated", "A\r\nB\r\nC\r\n", {"C"},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
                    "Base A : mise à jour.\r\nBase B : mise à jour.\r\n"
                    "\r\n"
                    "Base C : non mise à jour.\r\n"
                    "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        // Not-updated lines follow one another in processing order.
        CasSynthese{"NoneUpdated", "A\r\nB\r\nC\r\n", {"A", "B", "C"},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
                    "\r\n"
                    "Base A : non mise à jour.\r\nBase B : non mise à jour.\r\nBase C : non mise à jour.\r\n"
                    "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        // Names are shown exactly as read: spaces kept, bytes of the code page
        // as their characters.
        CasSynthese{"NamesAsRead", " a b\r\nd\xE9j\xE0 \r\n", {"d\xC3\xA9j\xC3\xA0 "},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
                    "Base  a b : mise à jour.\r\n"
                    "\r\n"
                    "Base déjà  : non mise à jour.\r\n"
                    "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        // The bases listed after an empty entry are never processed: each one
        // is a base not updated, after those the cycle reached; the empty
        // lines name no base.
        CasSynthese{"BasesAfterAnEmptyEntry", "A\r\n\r\nC\r\n\r\nD\r\n\r\n", {},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
                    "Base A : mise à jour.\r\n"
                    "\r\n"
                    "Base C : non mise à jour.\r\nBase D : non mise à jour.\r\n"
                    "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        CasSynthese{"BasesAfterTheThirtieth", ListeDeBases(1, 30) + "B31\r\n\r\nB32", {"B2"},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n" +
                        MisesAJour(1, 30, 2) +
                        "\r\n"
                        "Base B2 : non mise à jour.\r\nBase B31 : non mise à jour.\r\nBase B32 : non mise à jour.\r\n"
                        "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        // A line too long for a base name is a base listed and not processed,
        // which cannot be named; the bases listed after it are not processed
        // either, and are named.
        CasSynthese{"BasesAfterAnOverLongLine", "B1\r\n" + std::string(4097, 'X') + "\r\nB3\r\n\r\nB5", {},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n"
                    "Base B1 : mise à jour.\r\n"
                    "\r\n"
                    "Base B3 : non mise à jour.\r\nBase B5 : non mise à jour.\r\n"
                    "1 autre(s) base(s) de la liste : non mise(s) à jour.\r\n"
                    "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs},
        // Beyond the names it reports, the summary counts the bases listed.
        CasSynthese{"BasesBeyondTheNamesReported", ListeDeBases(1, 30 + 100 + 10), {},
                    "critique [Message TARMELDON] La mise à jour du serveur contient des erreurs.\r\n\r\n" +
                        MisesAJour(1, 30, 0) + "\r\n" + NonMisesAJour(31, 130) +
                        "10 autre(s) base(s) de la liste : non mise(s) à jour.\r\n"
                        "\r\nVeuillez contacter TARMELDON.",
                    FinDuTraitement::AvecErreurs}),
    NomDuCas());

// Past the names it reports, the run only counts the bases listed.
using SummaryOfALongList = BancTraitement;

TEST_F(SummaryOfALongList, NamesAfterTheThirtiethAreReportedUpToTheirBound) {
    Bases(ListeDeBases(1, 30 + 200));
    EXPECT_EQ(Lancer(), FinDuTraitement::AvecErreurs);
    const auto messages = Lignes({"critique"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Base B130 : non mise à jour.\r\n"), std::string::npos);
    EXPECT_EQ(messages[0].find("Base B131 "), std::string::npos);
    EXPECT_EQ(constantes::NOMBRE_MAX_BASES_SUIVANTES, 100u);
}

}  // namespace
}  // namespace maj::test
