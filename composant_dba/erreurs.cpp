/*
 * Maps each of the component's error numbers to its name and a French sentence on its meaning,
 * through a fixed table that is searched from the top.
 */
#include "erreurs.h"

#include <array>
#include <string_view>

namespace composant_dba {
namespace {

// One row of the table: the number, its name as text, and what it means.
struct Description {
    Erreur erreur;
    std::string_view nom;
    std::string_view sens;
};

constexpr std::array Descriptions{
    Description{DBA_E_OPEN_DENIED, "DBA_E_OPEN_DENIED", "l'utilisateur n'a pas le droit d'ouvrir la base"},
    Description{DBA_E_LOGIN_DENIED, "DBA_E_LOGIN_DENIED", "utilisateur inconnu ou mot de passe faux"},
    Description{DBA_E_RECORD_MISSING, "DBA_E_RECORD_MISSING", "aucun enregistrement de cette clé"},
    Description{DBA_E_BASE_INCONNUE, "DBA_E_BASE_INCONNUE", "aucune base de ce nom"},
    Description{DBA_E_APPLICATION_INCONNUE, "DBA_E_APPLICATION_INCONNUE", "application inconnue"},
    Description{DBA_E_FICHIER_INCONNU, "DBA_E_FICHIER_INCONNU", "la base n'a pas de fichier de ce nom"},
    Description{DBA_E_REQUETE_INCONNUE, "DBA_E_REQUETE_INCONNUE", "requête inconnue"},
    Description{DBA_E_REQUETE_INVALIDE, "DBA_E_REQUETE_INVALIDE", "arguments de LANCEMAJCD illisibles"},
    Description{DBA_E_PAQUET_INCOMPLET, "DBA_E_PAQUET_INCOMPLET",
                "un fichier du paquet manque dans la base ou y diffère"},
    Description{DBA_E_PAQUET_INVALIDE, "DBA_E_PAQUET_INVALIDE", "pas de paquet, ou pas de manifeste valable"},
    Description{DBA_E_NON_CONNECTE, "DBA_E_NON_CONNECTE", "client fermé ou non connecté"},
    Description{DBA_E_MAGASIN_ILLISIBLE, "DBA_E_MAGASIN_ILLISIBLE", "magasin absent, illisible ou corrompu"},
    Description{DBA_E_MAGASIN_ECRITURE, "DBA_E_MAGASIN_ECRITURE", "magasin impossible à écrire"},
    Description{DBA_E_CHAMP_INVALIDE, "DBA_E_CHAMP_INVALIDE", "valeur contenant la marque de champ"},
    Description{DBA_E_INDICE_INVALIDE, "DBA_E_INDICE_INVALIDE", "numéro de champ hors limites"},
    Description{DBA_E_MAGASIN_VERROUILLE, "DBA_E_MAGASIN_VERROUILLE",
                "magasin verrouillé trop longtemps par un autre processus"},
};

}  // namespace

// The result reads "NAME : meaning", for example "DBA_E_NON_CONNECTE : client fermé ou non
// connecté"; a number with no row gives an empty string.
std::string DescriptionErreur(Erreur erreur) {
    for (const Description& d : Descriptions)
        if (d.erreur == erreur) return std::string(d.nom).append(" : ").append(d.sens);
    return {};
}

}  // namespace composant_dba
