// Copies the update's files, from the folder "INSTALLMAJ" beside the program,
// into the folder "INSTALLMAJ" of the current base: one copy per file, made
// by the platform a step at a time and awaited by ShellAndWait, one after
// another. Stop mode: a missing source folder, a
// missing folder listing object or a copy that cannot be started ends the
// copy. A copy that fails once started is told in the journal; the verdict
// sees it only through the completion marker.

#include "ui/frm_maj.h"

namespace maj {

Erreur Frm_MAJ::CopieInstallMAJ(const std::string& W_CheminBase, int i) {
    auto programme = systeme_.DossierProgramme();
    if (!programme.ok()) {
        journal_.ProgrammeInconnu(i, programme.erreur());
        return programme.erreur();
    }
    const std::string source = systeme_.Joindre(*programme, constantes::DOSSIER_INSTALLMAJ);
    auto fichiers = Appeler(variable_.G_Fso, [&](ListeurDossiers& fso) { return fso.FichiersDuDossier(source); });
    if (!fichiers.ok()) {
        journal_.PaquetIllisible(i, source, fichiers.erreur());
        return fichiers.erreur();
    }

    const std::string destination = systeme_.Joindre(W_CheminBase, constantes::DOSSIER_INSTALLMAJ);
    journal_.PaquetACopier(i, source, fichiers->size(), destination);
    for (std::size_t k = 0; k < fichiers->size(); ++k) {
        const std::string& fichier = (*fichiers)[k];
        Avancer(i, Etape::Copie, k + 1, fichiers->size());
        auto copie = systeme_.DemarrerCopie(fichier, destination);
        if (!copie.ok()) {
            journal_.CopieNonLancee(i, fichier, copie.erreur());
            return copie.erreur();
        }
        if (Erreur e = ShellAndWait(**copie)) {
            journal_.CopieNonSuivie(i, fichier, e);
            return e;
        }
        journal_.FichierCopie(i, fichier, (*copie)->Issue());
    }
    return Succes;
}

}  // namespace maj
