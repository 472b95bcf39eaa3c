#include "erreurs.h"

namespace composant_dba {
namespace {

struct Description {
    Erreur erreur;
    std::string_view texte;
};

constexpr Description Descriptions[] = {
    {DBA_E_OPEN_DENIED, "l'utilisateur n'a pas le droit d'ouvrir cette base"},
    {DBA_E_LOGIN_DENIED, "utilisateur inconnu ou mot de passe erroné"},
    {DBA_E_RECORD_MISSING, "aucun enregistrement de cette clé"},
    {DBA_E_BASE_INCONNUE, "aucune base de ce nom"},
    {DBA_E_APPLICATION_INCONNUE, "application inconnue"},
    {DBA_E_FICHIER_INCONNU, "la base n'a pas de fichier de ce nom"},
    {DBA_E_REQUETE_INCONNUE, "requête inconnue"},
    {DBA_E_REQUETE_INVALIDE, "arguments de la requête illisibles"},
    {DBA_E_PAQUET_INCOMPLET, "un fichier de la mise à jour manque dans la base ou diffère"},
    {DBA_E_PAQUET_INVALIDE, "pas de mise à jour, ou manifeste invalide"},
    {DBA_E_NON_CONNECTE, "client fermé ou jamais connecté"},
    {DBA_E_MAGASIN_ILLISIBLE, "magasin absent, illisible ou corrompu"},
    {DBA_E_MAGASIN_ECRITURE, "magasin impossible à écrire"},
    {DBA_E_CHAMP_INVALIDE, "valeur de champ contenant la marque de champ"},
    {DBA_E_INDICE_INVALIDE, "numéro de champ hors limites"},
    {DBA_E_MAGASIN_VERROUILLE, "magasin verrouillé trop longtemps par un autre processus"},
};

}  // namespace

std::string_view DescriptionErreur(Erreur erreur) {
    for (const auto& d : Descriptions)
        if (d.erreur == erreur) return d.texte;
    return {};
}

}  // namespace composant_dba
