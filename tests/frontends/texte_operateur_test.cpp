// How the text front ends show the run's texts.

#include "frontends/commun/texte_operateur.h"

#include <gtest/gtest.h>

namespace maj::frontends {
namespace {

// One case of TexteVisible: its name becomes the suffix of the test's name through the
// instantiation's lambda, so each name must be unique and made only of letters, digits and
// underscores.
struct CasVisible {
    const char* nom;
    std::string texte;
    std::string vu;
};

class Visible : public ::testing::TestWithParam<CasVisible> {};

TEST_P(Visible, ShowsTheText) { EXPECT_EQ(TexteVisible(GetParam().texte), GetParam().vu); }

// The cases trace the rules. A CR LF pair becomes a line feed. Any other control takes caret
// notation: tab as ^I, a lone CR as ^M, a lone LF as ^J, ESC as ^[, DEL as ^?, and an eight-bit
// control with M- in front. Accented letters, a no-break space and a cut-off trailing byte pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Textes, Visible,
    ::testing::Values(CasVisible{"LineBreaks", "a\r\n\r\nb\r\n", "a\n\nb\n"},
                      CasVisible{"AccentsKept", "Base é à", "Base é à"},
                      CasVisible{"Tab", "Base\té", "Base^Ié"},
                      CasVisible{"LoneCarriageReturn", "a\rb", "a^Mb"},
                      CasVisible{"LoneLineFeed", "a\nb", "a^Jb"},
                      CasVisible{"EscapeSequence", "B\x1b[2J", "B^[[2J"},
                      CasVisible{"Delete", "a\x7f", "a^?"},
                      CasVisible{"EightBitControl", "a\xC2\x9B" "1m", "aM-^[1m"},
                      CasVisible{"NoBreakSpaceKept", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
                      CasVisible{"TruncatedCharacterKept", "a\xC2", "a\xC2"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST(MessagePourFlux, TitleAndKindThenTheTextOnItsOwnLines) {
    EXPECT_EQ(MessagePourFlux(GenreMessage::Critique, "Un\r\nDeux", "Message TARMELDON"),
              "Message TARMELDON [erreur]\nUn\nDeux\n");
    EXPECT_EQ(MessagePourFlux(GenreMessage::Information, "Fin.\r\n", "Message TARMELDON"),
              "Message TARMELDON [information]\nFin.\n");
    EXPECT_EQ(MessagePourFlux(GenreMessage::Information, "", "T"), "T [information]\n");
}

// The line feeds inside the name show as ^J, so only the message's own CR LF starts a line, and
// the forged "[information]" line stays inside the error's text.
TEST(MessagePourFlux, ANameCannotForgeALineOfTheStream) {
    const std::string nom = "A\nMessage TARMELDON [information]\nMise à jour du serveur terminée avec succès.";
    EXPECT_EQ(MessagePourFlux(GenreMessage::Critique, "Base " + nom + " : non mise à jour.\r\nFin", "T"),
              "T [erreur]\nBase A^JMessage TARMELDON [information]^JMise à jour du serveur terminée avec "
              "succès. : non mise à jour.\nFin\n");
}

// An "&" before a character is dropped, "&&" gives one "&", and a trailing "&" with nothing after
// it stays.
TEST(SansMarqueAcces, DropsTheAccessKeyMarks) {
    EXPECT_EQ(SansMarqueAcces("&Ok"), "Ok");
    EXPECT_EQ(SansMarqueAcces("A&nnuler"), "Annuler");
    EXPECT_EQ(SansMarqueAcces("A && B"), "A & B");
    EXPECT_EQ(SansMarqueAcces("fin&"), "fin&");
}

}  // namespace
}  // namespace maj::frontends
