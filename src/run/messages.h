/*
 * Holds the texts shown to the operator as fixed strings and small builders, so the run shows each
 * message and summary line without writing its own wording. The builders join a base's name into a
 * fixed sentence, and multi-line texts use CRLF line breaks.
 */
#pragma once
// Every text the run shows the operator, exactly as the operator sees it.

#include <string>
#include <string_view>

namespace maj::messages {

// The line break between message lines and after each summary line; PARTAGE_OCCUPE and
// PARTAGE_NON_RESERVE embed the same \r\n.
inline constexpr std::string_view CRLF = "\r\n";
// The title of the run's message boxes.
inline constexpr std::string_view TITRE = "Message TARMELDON";
// The program's own title, on the folder prompt.
inline constexpr std::string_view TITRE_PROGRAMME = "MajServeur";

inline constexpr std::string_view CONNEXION_ANNULEE = "Les bases de données n'ont pas été mise a jour.";
inline constexpr std::string_view CHEMIN_ABSENT =
    "PB DANS LA RECUPERATION DU CHEMIN DE LA BASE DE DONNEES. MERCI D'APPELER TARMELDON";
inline constexpr std::string_view SUCCES = "Mise à jour du serveur terminée avec succès.";
inline constexpr std::string_view ERREURS = "La mise à jour du serveur contient des erreurs.";
inline constexpr std::string_view CONTACTER = "Veuillez contacter TARMELDON.";
inline constexpr std::string_view PARTAGE_OCCUPE =
    "Une mise à jour du serveur est déjà en cours sur ce partage.\r\n"
    "Aucune base n'a été modifiée par ce lancement. Attendez la fin de la mise à jour en cours.";

inline constexpr std::string_view PARTAGE_NON_RESERVE =
    "La mise à jour du serveur ne peut pas s'assurer d'être seule sur ce partage.\r\n"
    "Aucune base n'a été modifiée par ce lancement. Vérifiez les droits sur le partage et sur son dossier "
    "TARMELDON.";

// For example, base X gives the opening sentence ending in X, then CRLF, then the request to make
// contact.
inline std::string OuvertureImpossible(std::string_view base) {
    return std::string("Problème dans l'ouverture de la Base de données : ")
        .append(base).append(CRLF).append("Merci de contacter TARMELDON");
}

inline std::string SaisieChemin(std::string_view base) {
    // The doubled backslashes are escapes, so the example path shows one backslash between
    // folders.
    return std::string("Saisir le chemin de la base ")
        .append(base).append(".").append(CRLF).append("(ex:D:\\BASESCLIENTS\\BASEAFA)");
}

// A summary line for an updated base; for example, "Base X : mise à jour.".
inline std::string LigneMaj(std::string_view base) {
    return std::string("Base ").append(base).append(" : mise à jour.");
}

inline std::string LigneNonMaj(std::string_view base) {
    return std::string("Base ").append(base).append(" : non mise à jour.");
}

// The listed bases that are not named in the summary, counted.
inline std::string LigneAutresNonMaj(int nombre) {
    // to_string gives a string to append to; for example, 3 gives "3 autre(s) base(s) de la liste
    // : non mise(s) à jour.".
    return std::to_string(nombre).append(" autre(s) base(s) de la liste : non mise(s) à jour.");
}

}  // namespace maj::messages
