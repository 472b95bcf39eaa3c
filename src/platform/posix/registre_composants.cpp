/*
 * Keeps two maps from identifier to factory and one description function. The Inscrire calls fill
 * them, and each Creer call looks up its identifier and runs that factory.
 */
#include "platform/posix/registre_composants.h"

namespace maj::posix {

void RegistreComposants::InscrireClient(std::string identifiant, FabriqueClient fabrique) {
    // Registering the same identifier again replaces the earlier factory.
    clients_[std::move(identifiant)] = std::move(fabrique);
}

void RegistreComposants::InscrireDynArray(std::string identifiant, FabriqueDynArray fabrique) {
    tableaux_[std::move(identifiant)] = std::move(fabrique);
}

Resultat<std::shared_ptr<dba::CClient>> RegistreComposants::CreerClient(std::string_view identifiant) {
    const auto trouve = clients_.find(identifiant);
    // The std::less<> comparator lets a string_view be looked up without building a string. An
    // unregistered identifier gives ERR_CREATION_OBJET.
    if (trouve == clients_.end()) return ERR_CREATION_OBJET;
    return trouve->second();
}

Resultat<std::shared_ptr<dba::CDynArray>> RegistreComposants::CreerDynArray(std::string_view identifiant) {
    const auto trouve = tableaux_.find(identifiant);
    if (trouve == tableaux_.end()) return ERR_CREATION_OBJET;
    return trouve->second();
}

void RegistreComposants::InscrireDescriptions(std::function<std::string(Erreur)> descriptions) {
    descriptions_ = std::move(descriptions);
}

std::string RegistreComposants::DescriptionErreur(Erreur erreur) {
    // Until descriptions are registered, every error gets an empty text.
    return descriptions_ ? descriptions_(erreur) : std::string();
}

}  // namespace maj::posix
