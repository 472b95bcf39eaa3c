// A password handled by the program's own routines is never left whole in a
// register, where the next code that saves every register (a signal, the
// first call of a lazily bound function) would write it to the stack. The
// library's copy routines move 16 bytes and more at a time through vector
// registers on every x86-64 processor: a copy through them fails here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commun/secret.h"
#include "support/memoire.h"

namespace maj::test {
namespace {

struct Operation {
    const char* nom;
    void (*faire)(std::string& cible, const std::string& secret);
};

const Operation Operations[] = {
    {"RemplacerSecret", [](std::string& cible, const std::string& secret) { RemplacerSecret(cible, secret); }},
    {"AjouterSecret",
     [](std::string& cible, const std::string& secret) {
         Oublier(cible);
         for (const char c : secret) AjouterSecret(cible, c);
     }},
    {"Utf8DepuisUtf16Secret",
     [](std::string& cible, const std::string& secret) {
         std::u16string large(secret.size(), u'\0');
         for (std::size_t i = 0; i < secret.size(); ++i) large[i] = static_cast<unsigned char>(secret[i]);
         Utf8DepuisUtf16Secret(cible, large.data(), large.size());
         for (char16_t& c : large) c = 0;
     }},
};

class SecretSansTrace : public testing::TestWithParam<std::tuple<Operation, std::size_t>> {};

TEST_P(SecretSansTrace, LeavesNoWholeCopyInTheRegisters) {
    const auto& [operation, longueur] = GetParam();
    // A secret of its own: a register may still hold another test's.
    const std::string secret =
        SecretFabrique(longueur, static_cast<unsigned>(operation.nom[0]) * 7919u + static_cast<unsigned>(longueur));
    std::string cible = "ancien contenu, assez long pour le tas";
    Registres registres;
    operation.faire(cible, secret);
    EXPECT_FALSE(registres.Contiennent(secret));
    EXPECT_TRUE(MemeSecret(cible, secret));
    Oublier(cible);
}

INSTANTIATE_TEST_SUITE_P(Longueurs, SecretSansTrace,
                         testing::Combine(testing::ValuesIn(Operations), testing::Values(16u, 27u, 32u, 64u, 1100u)),
                         [](const auto& cas) {
                             return std::string(std::get<0>(cas.param).nom) + "_" +
                                    std::to_string(std::get<1>(cas.param));
                         });

// The check itself sees what a library copy leaves: without it, the tests
// above could pass for want of looking in the right place.
TEST(DansLesRegistres, FindsWhatALibraryCopyLeaves) {
    const std::string secret = SecretFabrique(16, 7);
    std::string copie;
    Registres registres;
    copie.assign(secret);
    EXPECT_TRUE(registres.Contiennent(secret));
    Oublier(copie);
}

struct Conversion {
    std::u16string utf16;
    std::string utf8;
};

TEST(Utf8DepuisUtf16Secret, ConvertsAsTheSystemDoes) {
    const std::vector<Conversion> cas = {
        {u"", ""},
        {u"abc", "abc"},
        {u"sé cret&", "s\xC3\xA9 cret&"},
        {u"\u20AC\u0800\u07FF", "\xE2\x82\xAC\xE0\xA0\x80\xDF\xBF"},
        {u"jo\U0001F600z", "jo\xF0\x9F\x98\x80z"},
        // A surrogate without its pair, alone, first or last.
        {std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xDE00), u'a'}, "\xEF\xBF\xBD" "a"},
        {std::u16string{u'a', char16_t(0xD83D)}, "a\xEF\xBF\xBD"},
    };
    for (const Conversion& c : cas) {
        std::string cible = "ancien";
        Utf8DepuisUtf16Secret(cible, c.utf16.data(), c.utf16.size());
        EXPECT_EQ(cible, c.utf8);
    }
}

// A password typed beyond any buffer's size: the buffers it outgrew are
// wiped before they are given back, which their capacity shows.
TEST(AjouterSecret, KeepsTheTextWholeAcrossGrowths) {
    std::string texte;
    std::string attendu;
    for (int i = 0; i < 3000; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        AjouterSecret(texte, c);
        attendu.push_back(c);
    }
    EXPECT_EQ(texte, attendu);
}

}  // namespace
}  // namespace maj::test
