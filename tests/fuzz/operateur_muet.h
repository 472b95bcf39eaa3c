#pragma once
// What the fuzzers need around a run: a component that cannot be created
// (every component operation then fails) and an operator who answers the
// folder prompt with a folder that does not exist.

#include "dba/composant.h"
#include "ui/fenetres.h"
#include "ui/frm_connexion.h"

namespace maj::fuzz {

class ComposantAbsent : public dba::Activation {
public:
    Resultat<std::shared_ptr<dba::CClient>> CreerClient(std::string_view) override { return ERR_CREATION_OBJET; }
    Resultat<std::shared_ptr<dba::CDynArray>> CreerDynArray(std::string_view) override { return ERR_CREATION_OBJET; }
};

class OperateurMuet : public Fenetres {
public:
    void PointeurEcran(Pointeur) override {}
    void PointeurFenetre(Pointeur) override {}
    void ActiverFenetre(bool) override {}
    void TraiterEvenements() override {}
    void Message(GenreMessage, const std::string&, const std::string&) override {}
    std::string InputBox(const std::string&, const std::string&) override { return "/dossier/inexistant"; }
    void AfficherModal(Frm_Connexion& dialogue) override { dialogue.Cmd_Annuler_Click(); }
    void FermerFenetre() override {}
};

}  // namespace maj::fuzz
