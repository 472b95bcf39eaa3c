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
    auto echec = [&](const std::string& quoi, Erreur erreur) {
        Noter(Gravite::Avertissement, BaseEnCours() + quoi + " : " + Decrire(erreur));
        return erreur;
    };
    auto programme = systeme_.DossierProgramme();
    if (!programme.ok()) return echec("aucun fichier copié, dossier du programme inconnu", programme.erreur());
    const std::string source = systeme_.Joindre(*programme, constantes::DOSSIER_INSTALLMAJ);
    auto fichiers = Appeler(variable_.G_Fso, [&](ListeurDossiers& fso) {
        return fso.FichiersDuDossier(source);
    });
    if (!fichiers.ok()) return echec("aucun fichier copié, paquet " + Cite(source) + " illisible", fichiers.erreur());

    const std::string destination = systeme_.Joindre(W_CheminBase, constantes::DOSSIER_INSTALLMAJ);
    Noter(Gravite::Information, BaseEnCours() + "paquet " + Cite(source) + " : " +
                                    std::to_string(fichiers->size()) + " fichier(s) à copier dans " +
                                    Cite(destination));
    for (const std::string& fichier : *fichiers) {
        auto copie = systeme_.DemarrerCopie(fichier, destination);
        if (!copie.ok()) return echec("copie de " + Cite(fichier) + " impossible à lancer, fichiers suivants non copiés",
                                      copie.erreur());
        if (Erreur e = AttendreFin(**copie)) return echec("copie de " + Cite(fichier) + " non suivie", e);
        const std::optional<Erreur> issue = (*copie)->Issue();
        if (!issue)
            Noter(Gravite::Information, BaseEnCours() + "copie de " + Cite(fichier) + " terminée, issue inconnue");
        else if (issue->echec())
            Noter(Gravite::Avertissement, BaseEnCours() + "fichier " + Cite(fichier) + " non copié : " + Decrire(*issue));
        else
            Noter(Gravite::Information, BaseEnCours() + "fichier " + Cite(fichier) + " copié");
    }
    return Succes;
}

}  // namespace maj
