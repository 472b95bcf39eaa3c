// Copies the update's files, from the folder "INSTALLMAJ" beside the program,
// into the folder "INSTALLMAJ" of the current base: one copy per file, started
// by the platform (a copy command, or a copy of its own) and awaited by the
// command runner's wait, one after another. Stop mode: a missing source
// folder, a missing folder listing object or a copy that cannot be started
// ends the copy. A copy that fails once started shows up only through the
// completion marker.

#include "ui/frm_maj.h"

namespace maj {

Erreur Frm_MAJ::CopieInstallMAJ(const std::string& W_CheminBase) {
    auto programme = systeme_.DossierProgramme();
    if (!programme.ok()) return programme.erreur();
    const std::string source = systeme_.Joindre(*programme, constantes::DOSSIER_INSTALLMAJ);
    auto fichiers = Appeler(variable_.G_Fso, [&](ListeurDossiers& fso) {
        return fso.FichiersDuDossier(source);
    });
    if (!fichiers.ok()) return fichiers.erreur();

    const std::string destination = systeme_.Joindre(W_CheminBase, constantes::DOSSIER_INSTALLMAJ);
    for (const std::string& fichier : *fichiers) {
        auto copie = systeme_.DemarrerCopie(fichier, destination);
        if (!copie.ok()) return copie.erreur();
        if (Erreur e = AttendreFin(**copie)) return e;
    }
    return Succes;
}

}  // namespace maj
