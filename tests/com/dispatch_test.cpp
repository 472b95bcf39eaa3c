// The late-binding helper against an object of the tests' own: what reaches
// the object, what comes back, and each form an error may take.

#include <gtest/gtest.h>

#include "com/objet_essai.h"
#include "platform/win32/com/com_initialise.h"
#include "platform/win32/com/dispatch.h"

namespace maj::test {
namespace {

using win32::Acces;
using win32::Argument;
using win32::ObjetDispatch;

class LiaisonTardive : public ::testing::Test {
protected:
    // ObjetEssai starts with one reference of its own, and TearDown's check that no object stays
    // alive relies on that being the only reference objet holds.
    LiaisonTardive() : objet(win32::Ref<IDispatch>::Adopter(new ObjetEssai)) {}
    // Every reference taken during the test was given back.
    void TearDown() override {
        // The reference must be dropped before the check: while objet holds it, the test object is
        // still alive and Vivants() would give 1.
        objet = ObjetDispatch();
        EXPECT_EQ(ObjetEssai::Vivants(), 0);
    }

    // Declared before objet, so COM is initialised before the wrapper exists and, since members
    // are destroyed in reverse order, uninitialised after it.
    win32::ComInitialise com;
    ObjetDispatch objet;
};

TEST_F(LiaisonTardive, ArgumentsReachTheObjectInTheCallersOrder) {
    Argument arguments[] = {Argument::Valeur("un"), Argument::Valeur("deux"), Argument::Valeur("trois")};
    // Resolves to ObjetEssai::Ordre, which joins its three arguments with '|', so the expected
    // text shows the order they arrived in.
    auto resultat = objet.Appeler("ordre", Acces::Methode, arguments);  // names ignore case
    ASSERT_TRUE(resultat.ok());
    EXPECT_EQ(resultat->EnTexte().valeur_ou("?"), "un|deux|trois");
}

TEST_F(LiaisonTardive, ATextByReferenceComesBackAsTheObjectWroteIt) {
    // The no-break space and the euro sign check the UTF-8 to UTF-16 conversion in both
    // directions.
    std::string texte = "Clé d'accès\u00A0€";
    Argument arguments[] = {Argument::TexteParReference(texte)};
    auto resultat = objet.Appeler("Renvoyer", Acces::Methode, arguments);
    ASSERT_TRUE(resultat.ok());
    EXPECT_EQ(resultat->EnTexte().valeur_ou("?"), "Clé d'accès\u00A0€");
    // The object replaced the by-reference string with its old text plus " (relu)", and the helper
    // copied that back into texte.
    EXPECT_EQ(texte, "Clé d'accès\u00A0€ (relu)");
}

TEST_F(LiaisonTardive, ATextByReferenceKeepsItsNulCharacters) {
    // The explicit length of 3 keeps the embedded NUL in the string, and the expected value gives
    // its length of 10 for the same reason.
    std::string texte("a\0b", 3);
    Argument arguments[] = {Argument::TexteParReference(texte)};
    ASSERT_TRUE(objet.Appeler("Renvoyer", Acces::Methode, arguments).ok());
    EXPECT_EQ(texte, std::string("a\0b (relu)", 10));
}

TEST_F(LiaisonTardive, AnIntegerByReferenceComesBackAsTheObjectWroteIt) {
    std::int32_t statut = 41;
    Argument arguments[] = {Argument::EntierParReference(statut)};
    ASSERT_TRUE(objet.Appeler("Compter", Acces::Methode, arguments).ok());
    EXPECT_EQ(statut, 42);
}

TEST_F(LiaisonTardive, TheDefaultMemberIsReadAndAssignedWithAndWithoutIndex) {
    // A put with only the value sets the object's texte_, while a put with an index and a value
    // sets champs_ at that index.
    Argument tout[] = {Argument::Valeur("P\x1EQUI")};
    ASSERT_TRUE(objet.Appeler(DISPID_VALUE, Acces::Ecriture, tout).ok());
    Argument champ[] = {Argument::Valeur(std::int32_t{2}), Argument::Valeur("valeur 2")};
    ASSERT_TRUE(objet.Appeler(DISPID_VALUE, Acces::Ecriture, champ).ok());

    // A read with no argument returns texte_ and a read with an integer index returns champs_ at
    // that index, so both values written above come back separately.
    auto texte = objet.Appeler(DISPID_VALUE, Acces::Methode);
    ASSERT_TRUE(texte.ok());
    EXPECT_EQ(texte->EnTexte().valeur_ou("?"), "P\x1EQUI");
    Argument indice[] = {Argument::Valeur(std::int32_t{2})};
    auto lu = objet.Appeler(DISPID_VALUE, Acces::Methode, indice);
    ASSERT_TRUE(lu.ok());
    EXPECT_EQ(lu->EnTexte().valeur_ou("?"), "valeur 2");
}

struct CasEchec {
    const char* nom;
    ObjetEssai::Echec mode;
    std::uint32_t numero;
    const char* source;
    const char* description;
    friend void PrintTo(const CasEchec& cas, std::ostream* os) { *os << cas.nom; }
};

// Each instance runs the fixture with one CasEchec, and its mode selects the failure branch of the
// Echouer case in ObjetEssai::Invoke.
class EchecsDeLObjet : public LiaisonTardive, public ::testing::WithParamInterface<CasEchec> {};

TEST_P(EchecsDeLObjet, GiveTheObjectsOwnNumberAndLeaveTheReferenceArgumentAlone) {
    const CasEchec& cas = GetParam();
    std::string texte = "avant";
    // The object writes a new text into this reference before it fails, so texte staying "avant"
    // shows that the helper copies nothing back when a call fails.
    Argument arguments[] = {Argument::Valeur(std::int32_t{cas.mode}), Argument::TexteParReference(texte)};
    auto resultat = objet.Appeler("Echouer", Acces::Methode, arguments);
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur().numero, cas.numero) << std::hex << resultat.erreur().numero;
    EXPECT_EQ(objet.DerniereErreur().source, cas.source);
    EXPECT_EQ(objet.DerniereErreur().description, cas.description);
    EXPECT_EQ(texte, "avant");

    // A later success forgets the detail.
    ASSERT_TRUE(objet.Appeler("Nombre", Acces::Methode).ok());
    EXPECT_EQ(objet.DerniereErreur().description, "");
}

INSTANTIATE_TEST_SUITE_P(
    Formes, EchecsDeLObjet,
    ::testing::Values(CasEchec{"InvokesOwnResult", ObjetEssai::Direct, 0x80070005, "", ""},
                      CasEchec{"ExceptionCode", ObjetEssai::Exception, 0x80040006, "Essai", "ouverture refusée"},
                      CasEchec{"FilledInOnDemand", ObjetEssai::Differee, 0x80040019, "", "remplie plus tard"},
                      CasEchec{"ShortCode", ObjetEssai::CodeCourt, 1001, "", "code court"}),
    [](const ::testing::TestParamInfo<CasEchec>& essai) { return std::string(essai.param.nom); });

TEST_F(LiaisonTardive, AnUnknownMemberFailsWithTheObjectsAnswer) {
    auto resultat = objet.Appeler("Inconnu", Acces::Methode);
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur().numero, 0x80020006u);  // DISP_E_UNKNOWNNAME
}

TEST_F(LiaisonTardive, AnEmptyReferenceFailsEveryCallAsAMissingObject) {
    ObjetDispatch vide;
    // An invoke by name and a property read by DISPID both fail the same way when no object is
    // held.
    EXPECT_EQ(vide.Appeler("Nombre", Acces::Methode).erreur(), ERR_OBJET_ABSENT);
    EXPECT_EQ(vide.Appeler(DISPID_VALUE, Acces::Lecture).erreur(), ERR_OBJET_ABSENT);
}

TEST_F(LiaisonTardive, ObjectResultsAreHeldAndReleasedAndAnEmptyOneHoldsNothing) {
    Argument oui[] = {Argument::Valeur(std::int32_t{1})};
    auto rendu = objet.Appeler("Objet", Acces::Methode, oui);
    ASSERT_TRUE(rendu.ok());
    {
        // The returned object is a second live ObjetEssai, hence the count of 2 here. Leaving the
        // block releases autre and appele, so TearDown can find 0.
        auto autre = rendu->EnObjet();
        ASSERT_TRUE(autre.ok());
        ASSERT_TRUE(*autre);
        EXPECT_EQ(ObjetEssai::Vivants(), 2);
        ObjetDispatch appele(std::move(*autre));
        EXPECT_EQ(appele.Appeler("Nombre", Acces::Methode)->EnTexte().valeur_ou("?"), "7");
    }

    Argument non[] = {Argument::Valeur(std::int32_t{0})};
    auto vide = objet.Appeler("Objet", Acces::Methode, non);
    ASSERT_TRUE(vide.ok());
    auto reference = vide->EnObjet();
    ASSERT_TRUE(reference.ok());
    // A null dispatch result converts successfully to an empty reference rather than to an error.
    EXPECT_FALSE(*reference);

    auto nombre = objet.Appeler("Nombre", Acces::Methode);
    ASSERT_TRUE(nombre.ok());
    // Nombre returns an integer, so asking for an object from it fails with a type mismatch.
    EXPECT_EQ(nombre->EnObjet().erreur().numero, 0x80020005u);  // DISP_E_TYPEMISMATCH
}

TEST(Conversions, NumbersAndTextsConvertAsAutomationDoes) {
    // 32767 is the largest signed 16-bit value, so 32768 overflows. The text "12" converts to a
    // number, and any nonzero integer reads as true.
    EXPECT_EQ(win32::Variant::Entier(32767).EnEntier16().valeur_ou(0), 32767);
    EXPECT_EQ(win32::Variant::Entier(32768).EnEntier16().erreur().numero, 0x8002000Au);  // DISP_E_OVERFLOW
    EXPECT_EQ(win32::Variant::Texte("12").EnEntier16().valeur_ou(0), 12);
    EXPECT_EQ(win32::Variant().EnTexte().valeur_ou("?"), "");  // an empty result reads ""
    EXPECT_EQ(win32::Variant::Entier(-1).EnBooleen().valeur_ou(false), true);
    EXPECT_EQ(win32::Variant::Entier(0).EnBooleen().valeur_ou(true), false);
}

}  // namespace
}  // namespace maj::test
