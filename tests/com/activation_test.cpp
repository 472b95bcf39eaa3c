// The database component through COM: the stand-in registered in the prefix
// by regsvr32, created from its identifiers and called by name, as the real
// component is on a server.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "com/composant_inscrit.h"
#include "com/disque.h"
#include "composant_dba/erreurs.h"
#include "composant_dba/magasin.h"
#include "platform/win32/com/activation_com.h"
#include "platform/win32/com/com_initialise.h"
#include "platform/win32/systeme_win32.h"
#include "platform/win32/texte_large.h"
#include "composant_dba/disposition.h"
#include "support/appels.h"
#include "support/operateur_scripte.h"
#include "ui/frm_maj.h"

namespace maj::test {
namespace {

constexpr const char* CLSID_CLIENT_SUPPLEANT = "{00D40415-1989-4AA0-AB25-921917C5D076}";
constexpr std::string_view MARQUE = "\x1E";  // between the fields of a CDynArray's text

class ComposantInscrit : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration must succeed before COM is used; a fatal assertion here ends the test
        // before its body runs.
        ASSERT_EQ(InscrireComposant(), "");
        // The COM initialisation made when the fixture was built must report no failure, since
        // every activation below depends on it.
        ASSERT_FALSE(com.Etat());
        dossier = disque::DossierTemporaire("composant");
        // The store lives inside the temporary folder, so TearDown removes it along with
        // everything else.
        magasin = dossier + "\\magasin";
        // The stand-in built for tests serves the store its host process names.
        ASSERT_TRUE(::SetEnvironmentVariableW(L"MAJ_MAGASIN_DBA", win32::Large(magasin).c_str()));
        // Baseline content: ADM may open only BASE1 and Gérante only BASE2, which is what the
        // OpenDenied case relies on when ADM asks for BASE2. Each base folder gets an INSTALLMAJ
        // subfolder, the file the marker is read from.
        Changer([&](composant_dba::Contenu& c) {
            c.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
            c.DefinirUtilisateur(UtilisateurDeTest("Gérante", "mot de passe"));
            for (const char* base : {"BASE1", "BASE2"}) {
                disque::CreerDossiers(DossierBase(base) + "\\INSTALLMAJ");
                c.DefinirBase({base, DossierBase(base)});
            }
            c.AjouterDroit({"ADM", "BASE1"});
            c.AjouterDroit({"Gérante", "BASE2"});
        });
    }
    void TearDown() override {
        ::SetEnvironmentVariableW(L"MAJ_MAGASIN_DBA", nullptr);
        disque::Supprimer(dossier);
    }

    // Rewrites the store's content through Disposer. Tests call it after SetUp to alter users or
    // add failures before the client is created.
    void Changer(const std::function<void(composant_dba::Contenu&)>& changement) const {
        Disposer(composant_dba::Magasin(magasin), changement);
    }
    // For example, "BASE1" gives dossier + "\clients\BASE1 à jour", a path with a space and an
    // accented letter.
    std::string DossierBase(const std::string& base) const { return dossier + "\\clients\\" + base + " à jour"; }

    // Returns nullptr on failure after a non-fatal failure showing the number in hex, so callers
    // check the pointer with ASSERT_TRUE.
    std::shared_ptr<dba::CClient> Client(std::string_view identifiant = dba::ID_CLIENT) {
        auto client = activation.CreerClient(identifiant);
        EXPECT_TRUE(client.ok()) << std::hex << client.erreur().numero;
        return client.valeur_ou(nullptr);
    }
    // The text of a request of two fields, made by the component's own CDynArray.
    std::string Requete(const std::string& champ2) {
        // Returns an empty request if the CDynArray cannot be created; otherwise the text holds
        // "P" and champ2 joined by MARQUE, as the DynArray test shows for three fields.
        auto tableau = activation.CreerDynArray(dba::CLSID_DYNARRAY);
        EXPECT_TRUE(tableau.ok()) << std::hex << tableau.erreur().numero;
        if (!tableau.ok()) return "";
        EXPECT_FALSE((*tableau)->DefinirChamp(1, "P"));
        EXPECT_FALSE((*tableau)->DefinirChamp(2, champ2));
        return (*tableau)->Texte().valeur_ou("");
    }
    // Every opening in this file passes "TARMELDON" as the first argument.
    std::shared_ptr<dba::CDatabase> Ouvrir(dba::CClient& client, const std::string& base) {
        auto ouverte = client.OpenDatabase("TARMELDON", base);
        EXPECT_TRUE(ouverte.ok()) << std::hex << ouverte.erreur().numero;
        return ouverte.valeur_ou(nullptr);
    }

    // Declared before activation, so COM is initialised before it is built and released only after
    // it is destroyed, members being destroyed in reverse order.
    win32::ComInitialise com;
    win32::ActivationCom activation;
    std::string dossier;
    std::string magasin;
};

// Both identifiers must lead to a working client: ADM with an empty password connects through
// either.
TEST_F(ComposantInscrit, TheClientIsCreatedByItsProgrammaticAndByItsClassIdentifier) {
    for (std::string_view identifiant : {dba::ID_CLIENT, std::string_view(CLSID_CLIENT_SUPPLEANT)}) {
        auto client = Client(identifiant);
        ASSERT_TRUE(client) << identifiant;
        auto connecte = client->Connect("ADM", "", "");
        ASSERT_TRUE(connecte.ok()) << identifiant << std::hex << connecte.erreur().numero;
        EXPECT_TRUE(*connecte);
    }
}

// The same manifest sits in the update program's folder and in BASE1's folder. The marker "733" is
// missing before LANCEMAJCD and readable after it.
TEST_F(ComposantInscrit, AWholeExchangeOpensAsksUpdatesAndFindsTheMarker) {
    const std::string programme = dossier + "\\Programme de mise à jour";
    const std::string manifeste = "numero=733\r\n";
    disque::Ecrire(programme + "\\INSTALLMAJ\\MANIFESTE.TXT", manifeste);
    disque::Ecrire(DossierBase("BASE1") + "\\INSTALLMAJ\\MANIFESTE.TXT", manifeste);

    auto client = Client();
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->Connect("ADM", "", "").ok());
    auto base = Ouvrir(*client, "BASE1");
    ASSERT_TRUE(base);

    std::int32_t statut = 1234;
    auto qui = base->Execute(Requete("QUI"), "", statut);
    ASSERT_TRUE(qui.ok()) << std::hex << qui.erreur().numero;
    ASSERT_TRUE(*qui);
    EXPECT_EQ((*qui)->Champ(1).valeur_ou("?"), DossierBase("BASE1"));
    // The status passed in is left as it was by a successful request.
    EXPECT_EQ(statut, 1234);

    auto fichier = base->OpenFile("INSTALLMAJ");
    ASSERT_TRUE(fichier.ok()) << std::hex << fichier.erreur().numero;
    EXPECT_EQ((*fichier)->Read("733"), dba::DBA_E_RECORD_MISSING);

    const std::string chemin = DossierBase("BASE1");
    // The request reads "LANCEMAJCD <programme> <first character of the base path> VIDE <base
    // path>".
    auto mise = base->Execute(Requete("LANCEMAJCD " + programme + " " + chemin.substr(0, 1) + " VIDE " + chemin),
                              "", statut);
    ASSERT_TRUE(mise.ok()) << std::hex << mise.erreur().numero;
    EXPECT_EQ((*mise)->Champ(1).valeur_ou("?"), "733");
    EXPECT_FALSE((*fichier)->Read("733"));
    EXPECT_FALSE(client->Close());
}

// One failure case: a change to the store, the operation to run and the number expected. PrintTo
// makes gtest print the case by its name.
struct CasErreur {
    const char* nom;
    std::function<void(composant_dba::Contenu&)> changement;
    // The operation whose number is tested, after a connection as ADM.
    std::function<Erreur(dba::CClient&)> operation;
    Erreur attendue;
    friend void PrintTo(const CasErreur& cas, std::ostream* os) { *os << cas.nom; }
};

Erreur OuvrirBase(dba::CClient& client, const std::string& base) {
    return client.OpenDatabase("TARMELDON", base).erreur();
}

// Stops at the first step that fails and returns that step's error, so a case can fail at opening,
// at the file or at the read.
Erreur LireMarqueur(dba::CClient& client, const std::string& cle) {
    auto base = client.OpenDatabase("TARMELDON", "BASE1");
    if (!base.ok()) return base.erreur();
    auto fichier = (*base)->OpenFile("INSTALLMAJ");
    if (!fichier.ok()) return fichier.erreur();
    return (*fichier)->Read(cle);
}

class NumerosDuComposant : public ComposantInscrit, public ::testing::WithParamInterface<CasErreur> {};

TEST_P(NumerosDuComposant, ComeBackThroughIDispatchAsTheComponentGaveThem) {
    const CasErreur& cas = GetParam();
    Changer(cas.changement);
    auto client = Client();
    ASSERT_TRUE(client);
    // The connection's outcome is discarded, so a case whose change refuses ADM's login still
    // reaches its operation, where the number is checked.
    absorbee(client->Connect("ADM", "", "").erreur());
    const Erreur erreur = cas.operation(*client);
    EXPECT_EQ(erreur, cas.attendue) << std::hex << erreur.numero;
    // With the component's own description of it, as it gives it everywhere
    // (none for a number that is not its own).
    EXPECT_EQ(activation.DescriptionErreur(erreur), composant_dba::DescriptionErreur(cas.attendue));
}

// Each case's nom becomes the test's name through the last lambda.
INSTANTIATE_TEST_SUITE_P(
    Echecs, NumerosDuComposant,
    ::testing::Values(
        CasErreur{"OpenDenied", [](composant_dba::Contenu&) {},
                  [](dba::CClient& c) { return OuvrirBase(c, "BASE2"); }, dba::DBA_E_OPEN_DENIED},
        CasErreur{"LoginDenied",
                  [](composant_dba::Contenu& c) { c.DefinirUtilisateur(UtilisateurDeTest("ADM", "autre")); },
                  [](dba::CClient& c) { return OuvrirBase(c, "BASE1"); }, dba::DBA_E_LOGIN_DENIED},
        CasErreur{"RecordMissing", [](composant_dba::Contenu&) {},
                  [](dba::CClient& c) { return LireMarqueur(c, "999"); }, dba::DBA_E_RECORD_MISSING},
        CasErreur{"AnyOtherNumber",
                  [](composant_dba::Contenu& c) {
                      // A failure added to the store: reading on BASE1 gives this number, which
                      // must come back unchanged through IDispatch.
                      c.pannes.push_back({composant_dba::Operation::Read, "BASE1", Erreur{0x8123ABCD}, std::nullopt});
                  },
                  [](dba::CClient& c) { return LireMarqueur(c, "733"); }, Erreur{0x8123ABCD}}),
    [](const ::testing::TestParamInfo<CasErreur>& essai) { return std::string(essai.param.nom); });

// A wrong password is refused by Connect itself; the right one then connects on the same client,
// and BASE2 opens because Gérante holds that right.
TEST_F(ComposantInscrit, TheTypedLoginConnectsAndARefusedOneFailsTheConnectItself) {
    auto client = Client();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Connect("Gérante", "faux", "").erreur(), dba::DBA_E_LOGIN_DENIED);
    auto connecte = client->Connect("Gérante", "mot de passe", "");
    ASSERT_TRUE(connecte.ok()) << std::hex << connecte.erreur().numero;
    EXPECT_TRUE(Ouvrir(*client, "BASE2"));
}

// An empty array counts no fields and reads "" for field 1. Setting field 3 creates fields 1 and 2
// empty, hence two markers before the text. Setting the whole text splits it on MARQUE: "a", "b"
// gives two fields, and the empty text gives none.
TEST_F(ComposantInscrit, TheDynArrayIsReadAndWrittenWholeAndFieldByField) {
    auto creation = activation.CreerDynArray(dba::CLSID_DYNARRAY);
    ASSERT_TRUE(creation.ok()) << std::hex << creation.erreur().numero;
    dba::CDynArray& tableau = **creation;
    EXPECT_EQ(tableau.DCount().valeur_ou(-1), 0);
    EXPECT_EQ(tableau.Champ(1).valeur_ou("?"), "");

    ASSERT_FALSE(tableau.DefinirChamp(3, "Champ trois é"));
    EXPECT_EQ(tableau.DCount().valeur_ou(-1), 3);
    EXPECT_EQ(tableau.Champ(2).valeur_ou("?"), "");
    EXPECT_EQ(tableau.Texte().valeur_ou("?"), std::string(MARQUE) + std::string(MARQUE) + "Champ trois é");

    ASSERT_FALSE(tableau.DefinirTexte("a" + std::string(MARQUE) + "b"));
    EXPECT_EQ(tableau.DCount().valeur_ou(-1), 2);
    EXPECT_EQ(tableau.Champ(2).valeur_ou("?"), "b");
    ASSERT_FALSE(tableau.DefinirTexte(""));
    EXPECT_EQ(tableau.DCount().valeur_ou(-1), 0);
}

// No fixture here, so this test initialises COM itself; nothing is registered under these names.
TEST(ComposantAbsent, AClassThatIsNotRegisteredCannotBeCreated) {
    win32::ComInitialise com;
    win32::ActivationCom activation;
    EXPECT_EQ(activation.CreerClient("DBA.CClientAbsent").erreur().numero, 0x800401F3u);  // CO_E_CLASSSTRING
    EXPECT_EQ(activation.CreerDynArray("{A4D331EF-C576-11D2-B53A-0060085274FF}").erreur().numero,
              0x80040154u);  // REGDB_E_CLASSNOTREG
    // A malformed identifier is only required to fail, whatever its number.
    EXPECT_TRUE(activation.CreerDynArray("{pas un identifiant}").erreur().echec());
}

// The component removed from the machine: the connection cannot be made,
// and every later operation of the run fails through the empty reference.
TEST_F(ComposantInscrit, WithTheComponentUnregisteredTheConnectionFailsAndSoDoesEveryLaterCall) {
    // regsvr32 is run from the system folder, silently (/s), first to unregister the component's
    // DLL.
    const std::string dll = disque::DepuisHote(MAJ_COMPOSANT_DLL);
    wchar_t systeme[MAX_PATH];
    ASSERT_NE(::GetSystemDirectoryW(systeme, MAX_PATH), 0u);
    const std::wstring regsvr32 = L"\"" + std::wstring(systeme) + L"\\regsvr32.exe\" /s ";
    ASSERT_EQ(Executer(regsvr32 + L"/u \"" + win32::Large(dll) + L"\""), 0);

    win32::SystemeWin32 systemeWin32(dossier);
    Appels journal;
    OperateurScripte operateur(journal);
    Variable variable;
    Frm_MAJ frm(systemeWin32, activation, operateur, variable);
    const Erreur connexion = frm.Initialisation();
    const Erreur fin = frm.Desinitialisation();

    // Registration is restored before any expectation, so a failed expectation never leaves later
    // tests without the component.
    ASSERT_EQ(Executer(regsvr32 + L"\"" + win32::Large(dll) + L"\""), 0);
    EXPECT_EQ(connexion.numero, 0x800401F3u);
    // The failed connection leaves MyClient empty, and Desinitialisation then reports
    // ERR_OBJET_ABSENT.
    EXPECT_FALSE(frm.MyClient);
    EXPECT_EQ(fin, ERR_OBJET_ABSENT);
    // Once registered again, the component can be created as before.
    EXPECT_TRUE(Client());
}

}  // namespace
}  // namespace maj::test
