// The program's answer to arguments it does not take.

#include "run/arguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run/banc_traitement.h"
#include "run/fin_du_traitement.h"

namespace maj::test {
namespace {

// One case: the arguments, the status expected from RepondreAuxArguments, the stream that must
// carry the text, and how that text begins.
struct CasArguments {
    const char* nom;
    std::vector<std::string_view> arguments;
    // std::nullopt when the arguments call for no answer, as with none at all.
    std::optional<int> statut;
    bool surLaSortie;  // the text goes to the output stream, not the error stream
    std::string debut;  // what the text starts with
};

class Arguments : public ::testing::TestWithParam<CasArguments> {};

// The other stream must stay empty, and the chosen text must start with debut; rfind at 0 finds
// only a prefix, and an empty debut matches any text.
TEST_P(Arguments, AreAnsweredWithoutARun) {
    std::ostringstream sortie;
    std::ostringstream erreurs;
    EXPECT_EQ(RepondreAuxArguments(GetParam().arguments, sortie, erreurs), GetParam().statut);
    const std::string texte = GetParam().surLaSortie ? sortie.str() : erreurs.str();
    EXPECT_EQ((GetParam().surLaSortie ? erreurs : sortie).str(), "");
    EXPECT_EQ(texte.rfind(GetParam().debut, 0), 0u) << texte;
}

// The help's opening is expected on the output stream for a help request and on the error stream
// for any refused argument.
const std::string Aide = "Utilisation : majserveur\nApplique la mise à jour 733 à chaque base listée dans "
                         "\\\\127.0.0.1\\MERVANT\\BASES.TXT,\n";

// Only a lone "--help", "-h" or "--version" gives 0; an unknown option, a path, an empty argument
// or help followed by more gives CODE_ARGUMENTS.
INSTANTIATE_TEST_SUITE_P(
    Programme, Arguments,
    ::testing::Values(CasArguments{"None", {}, std::nullopt, true, ""},
                      CasArguments{"Help", {"--help"}, 0, true, Aide},
                      CasArguments{"ShortHelp", {"-h"}, 0, true, Aide},
                      CasArguments{"Version", {"--version"}, 0, true, "majserveur : mise à jour 733\n"},
                      CasArguments{"Unknown", {"--force"}, CODE_ARGUMENTS, false, Aide},
                      CasArguments{"AFolder", {"/srv/MERVANT"}, CODE_ARGUMENTS, false, Aide},
                      CasArguments{"HelpAndMore", {"--help", "x"}, CODE_ARGUMENTS, false, Aide},
                      CasArguments{"Empty", {""}, CODE_ARGUMENTS, false, Aide}),
    NomDuCas{});

// The help says that the program takes no arguments and what each exit
// status means, the one of arguments included.
TEST(Aide, SaysThereAreNoArgumentsAndEveryExitStatus) {
    std::ostringstream sortie;
    std::ostringstream erreurs;
    ASSERT_EQ(RepondreAuxArguments({"--help"}, sortie, erreurs), 0);
    const std::string aide = sortie.str();
    EXPECT_NE(aide.find("ne prend aucun argument"), std::string::npos);
    // Each status N must start its own line, indented and followed by two spaces, as "\n  N  ".
    for (const FinDuTraitement fin : {FinDuTraitement::ToutesAJour, FinDuTraitement::AvecErreurs,
                                      FinDuTraitement::Interrompu, FinDuTraitement::PartageOccupe,
                                      FinDuTraitement::ErreurInterne, FinDuTraitement::PartageNonReserve})
        EXPECT_NE(aide.find("\n  " + std::to_string(CodeSortie(fin)) + "  "), std::string::npos) << CodeSortie(fin);
    // Status 64 is looked for with one trailing space, not two.
    EXPECT_NE(aide.find("\n  64 "), std::string::npos);
}

}  // namespace
}  // namespace maj::test
