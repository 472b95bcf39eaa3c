#pragma once
// The copy benchmarks need neither an operator nor a component: windows that
// do nothing but serve pending events as the platform's windows would, and a
// component that cannot be created.

#include <functional>
#include <string>
#include <utility>

#include "ui/frm_maj.h"

namespace maj::banc {

class SansFenetres : public Fenetres {
public:
    // `servir`: what serving pending events costs on this platform.
    explicit SansFenetres(std::function<void()> servir = {}) : servir_(std::move(servir)) {}
    void PointeurEcran(Pointeur) override {}
    void PointeurFenetre(Pointeur) override {}
    void ActiverFenetre(bool) override {}
    void TraiterEvenements() override {
        if (servir_) servir_();
    }
    void Message(GenreMessage, const std::string&, const std::string&) override {}
    std::string InputBox(const std::string&, const std::string&) override { return {}; }
    void AfficherModal(Frm_Connexion&) override {}
    void FermerFenetre() override {}

private:
    std::function<void()> servir_;
};

class SansComposant : public dba::Activation {
public:
    Resultat<std::shared_ptr<dba::CClient>> CreerClient(std::string_view) override { return ERR_CREATION_OBJET; }
    Resultat<std::shared_ptr<dba::CDynArray>> CreerDynArray(std::string_view) override { return ERR_CREATION_OBJET; }
};

}  // namespace maj::banc
