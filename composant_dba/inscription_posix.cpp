/*
 * Registers the component with a POSIX component registry: a client factory that keeps its own
 * copy of the store's folder and calls NouveauClient with it each time it is invoked, a factory
 * returning a fresh TableauDynamique, and the error descriptions.
 */
#include "composant.h"
#include "erreurs.h"
#include "platform/posix/registre_composants.h"
#include "tableau.h"

namespace composant_dba {

void Inscrire(maj::posix::RegistreComposants& registre, std::string dossierMagasin) {
    registre.InscrireClient(std::string(maj::dba::ID_CLIENT),
                            [dossierMagasin]() -> Resultat<std::shared_ptr<maj::dba::CClient>> {
                                return NouveauClient(dossierMagasin);
                            });
    registre.InscrireDynArray(std::string(maj::dba::CLSID_DYNARRAY),
                              []() -> Resultat<std::shared_ptr<maj::dba::CDynArray>> {
                                  return std::shared_ptr<maj::dba::CDynArray>(std::make_shared<TableauDynamique>());
                              });
    registre.InscrireDescriptions(DescriptionErreur);
}

}  // namespace composant_dba
