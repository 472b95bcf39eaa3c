/*
 * Answers the command line before any work. With no argument the run goes on; "--help" or
 * "--version" prints on the standard stream and exits with 0; anything else prints the help on the
 * error stream and exits with CODE_ARGUMENTS. The help text is built from the update number and
 * the share's file paths in the build constants.
 */
#include "run/arguments.h"

#include <string>

#include "run/constantes.h"
#include "run/fin_du_traitement.h"

namespace maj {
namespace {

std::string Aide() {
    // The last line takes its number from CODE_ARGUMENTS, so the help follows that constant.
    return std::string("Utilisation : majserveur\n"
                       "Applique la mise à jour ") +
           std::string(constantes::NUM_MAJ) + " à chaque base listée dans " + std::string(constantes::FICHIER_BASES) +
           ",\npuis rafraîchit " + std::string(constantes::FICHIER_VERSION) +
           ".\n"
           "Le programme ne prend aucun argument : donné un argument, il n'affiche que ce texte\n"
           "et ne touche à rien.\n"
           "Code de sortie :\n"
           "  0  toutes les bases mises à jour\n"
           "  1  des bases non mises à jour\n"
           "  2  mise à jour interrompue (identification annulée, base refusée, dossier inconnu)\n"
           "  3  une autre mise à jour travaille sur le partage ; rien n'a été touché\n"
           "  4  mise à jour arrêtée par une erreur interne\n"
           "  5  partage impossible à réserver pour cette seule mise à jour ; rien n'a été touché\n"
           "  " + std::to_string(CODE_ARGUMENTS) + " un argument a été donné ; rien n'a été fait\n";
}

}  // namespace

std::optional<int> RepondreAuxArguments(const std::vector<std::string_view>& arguments, std::ostream& sortie,
                                        std::ostream& erreurs) {
    if (arguments.empty()) return std::nullopt;
    // Only a lone flag counts: "--help --version" or "-h x" is a wrong call, answered with the
    // help on erreurs and status CODE_ARGUMENTS.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        // Flushed at once, since the caller returns this status straight away.
        sortie << Aide() << std::flush;
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        sortie << "majserveur : mise à jour " << constantes::NUM_MAJ << "\n" << std::flush;
        return 0;
    }
    erreurs << Aide() << std::flush;
    return CODE_ARGUMENTS;
}

}  // namespace maj
