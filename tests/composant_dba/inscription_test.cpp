// The stand-in in the POSIX component registry, under the component's own
// identifiers.

#include <gtest/gtest.h>

#include "composant_dba/composant.h"
#include "platform/posix/registre_composants.h"
#include "composant_dba/disposition.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace composant_dba;

// Inscrire gives the registry the store's folder; objects are then created from their identifiers,
// and the client logs in as ADM with the empty password laid out here.
TEST(Inscription, TheRegistryCreatesTheComponentsObjectsFromTheirIdentifiers) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"));
    Disposer(magasin, [](Contenu& c) { c.DefinirUtilisateur(UtilisateurDeTest("ADM", "")); });
    posix::RegistreComposants registre;
    Inscrire(registre, magasin.Dossier());

    auto client = registre.CreerClient(dba::ID_CLIENT);
    ASSERT_TRUE(client.ok());
    EXPECT_TRUE((*client)->Connect("ADM", "", "").ok());
    auto tableau = registre.CreerDynArray(dba::CLSID_DYNARRAY);
    ASSERT_TRUE(tableau.ok());
    EXPECT_FALSE((*tableau)->DefinirChamp(2, "QUI").echec());
    EXPECT_EQ(*(*tableau)->Texte(), "\x1EQUI");
    // An identifier the registry does not know gives ERR_CREATION_OBJET instead of an object.
    EXPECT_EQ(registre.CreerClient("DBA.Autre").erreur(), ERR_CREATION_OBJET);
}

}  // namespace
}  // namespace maj::test
