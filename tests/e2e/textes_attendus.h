#pragma once
// What the program writes on its error stream, and its exit status, at the
// end of the runs that every build must end alike, with nobody to answer.
// The end-to-end tests of each platform check their runs against these.

namespace maj::test::attendu {

struct Fin {
    const char* erreurs;
    int statut;
};

// Bases "Base Une", "BASE2", "BASE3", all updated.
inline constexpr Fin ToutesAJour{
    "Message TARMELDON [information]\n"
    "Mise à jour du serveur terminée avec succès.\n"
    "\n"
    "Base Base Une : mise à jour.\n"
    "Base BASE2 : mise à jour.\n"
    "Base BASE3 : mise à jour.\n",
    0};

inline constexpr Fin Base2NonMiseAJour{
    "Message TARMELDON [erreur]\n"
    "La mise à jour du serveur contient des erreurs.\n"
    "\n"
    "Base Base Une : mise à jour.\n"
    "\n"
    "Base BASE3 : mise à jour.\n"
    "\n"
    "Base BASE2 : non mise à jour.\n"
    "\n"
    "Veuillez contacter TARMELDON.\n",
    1};

inline constexpr Fin Base2NonOuverte{
    "Message TARMELDON [erreur]\n"
    "Problème dans l'ouverture de la Base de données : BASE2\n"
    "Merci de contacter TARMELDON\n",
    2};

// The server cannot tell BASE2's folder, and nobody types it.
inline constexpr Fin CheminBase2Annule{
    "MajServeur [information]\n"
    "Saisir le chemin de la base BASE2.\n"
    "(ex:D:\\BASESCLIENTS\\BASEAFA)\n"
    "(sans opérateur : annulé)\n"
    "Message TARMELDON [erreur]\n"
    "PB DANS LA RECUPERATION DU CHEMIN DE LA BASE DE DONNEES. MERCI D'APPELER TARMELDON\n",
    2};

// The default login is refused, and nobody types another.
inline constexpr Fin ConnexionAnnulee{
    "Identification (sans opérateur : annulé)\n"
    "Message TARMELDON [erreur]\n"
    "Les bases de données n'ont pas été mise a jour.\n",
    2};

}  // namespace maj::test::attendu
