/*
 * Keeps a reference to another Systeme and answers each override here by making the same call on
 * it, returning its result, error or owned pointer untouched. Since only a reference is stored,
 * the wrapped system must outlive the wrapper.
 */
#pragma once
// A Systeme that hands every operation to another one, the real platform in
// tests. A test derives from it and overrides only the operations it watches
// or makes fail, so that everything else runs for real.

#include "platform/systeme.h"

namespace maj::test {

class SystemeEnveloppe : public Systeme {
public:
    // Explicit, so no Systeme turns into a wrapper by accident; the caller's object itself is what
    // reel_ then names.
    explicit SystemeEnveloppe(Systeme& reel) : reel_(reel) {}

    Erreur Reserver(const std::string& chemin) override { return reel_.Reserver(chemin); }
    Resultat<std::unique_ptr<FichierLecture>> OuvrirLecture(const std::string& chemin) override {
        return reel_.OuvrirLecture(chemin);
    }
    Erreur OuvrirAjoutEtFermer(const std::string& chemin) override { return reel_.OuvrirAjoutEtFermer(chemin); }
    Erreur RemplacerContenu(const std::string& chemin, std::string_view octets) override {
        return reel_.RemplacerContenu(chemin, octets);
    }
    Resultat<NatureChemin> Examiner(const std::string& chemin) override { return reel_.Examiner(chemin); }
    Erreur CreerDossier(const std::string& chemin) override { return reel_.CreerDossier(chemin); }
    Resultat<std::unique_ptr<ListeurDossiers>> CreerListeur() override { return reel_.CreerListeur(); }
    std::string Joindre(const std::string& dossier, std::string_view nom) const override {
        return reel_.Joindre(dossier, nom);
    }
    std::string DepuisCodePage(std::string_view octets) const override { return reel_.DepuisCodePage(octets); }
    Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                        const std::string& dossier) override {
        return reel_.DemarrerCopie(fichier, dossier);
    }
    Resultat<std::string> NomUtilisateur() override { return reel_.NomUtilisateur(); }
    Resultat<std::string> DossierProgramme() const override { return reel_.DossierProgramme(); }
    // The folder is taken by value and moved on, so forwarding adds no copy.
    std::string NormaliserDossier(std::string dossier) const override {
        return reel_.NormaliserDossier(std::move(dossier));
    }
    std::string TexteErreurSysteme(std::int32_t code) const override { return reel_.TexteErreurSysteme(code); }

protected:
    // Protected so a subclass's override can still call the real operation, then record or alter
    // what it returns.
    Systeme& reel_;
};

}  // namespace maj::test
