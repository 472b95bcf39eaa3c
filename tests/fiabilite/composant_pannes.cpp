/*
 * Wraps the component's objects in layers that each consult one ComposantAPannes before passing a
 * call on. CreerClient returns a client wrapper, its OpenDatabase returns a database wrapper, and
 * that wrapper's OpenFile returns a file wrapper, all holding a reference to the same counter.
 * Frappe counts only calls of the chosen operation, so an occurrence number counts across every
 * client, base and file in the run. The ComposantAPannes must outlive every wrapper it hands out,
 * because each wrapper keeps a plain reference to it.
 */
#include "fiabilite/composant_pannes.h"

namespace maj::test {
namespace {

class FichierAPannes : public dba::CFile {
public:
    FichierAPannes(ComposantAPannes& pannes, std::shared_ptr<dba::CFile> reel)
        : pannes_(pannes), reel_(std::move(reel)) {}
    Erreur Read(const std::string& cle) override {
        // When the fault strikes, the real file's Read is not called at all.
        if (pannes_.Frappe(OperationComposant::Read)) return pannes_.ErreurInjectee();
        return reel_->Read(cle);
    }

private:
    ComposantAPannes& pannes_;
    std::shared_ptr<dba::CFile> reel_;
};

class BaseAPannes : public dba::CDatabase {
public:
    BaseAPannes(ComposantAPannes& pannes, std::shared_ptr<dba::CDatabase> reel)
        : pannes_(pannes), reel_(std::move(reel)) {}

    Resultat<std::shared_ptr<dba::CFile>> OpenFile(const std::string& nom) override {
        if (pannes_.Frappe(OperationComposant::OpenFile)) return pannes_.ErreurInjectee();
        auto fichier = reel_->OpenFile(nom);
        if (!fichier.ok()) return fichier.erreur();
        // The opened file is wrapped so its Read calls are counted too.
        return std::shared_ptr<dba::CFile>(std::make_shared<FichierAPannes>(pannes_, *fichier));
    }

    Resultat<std::shared_ptr<dba::CDynArray>> Execute(const std::string& requete, const std::string& option,
                                                      std::int32_t& statut) override {
        // Any request containing LANCEMAJCD counts as LanceMajCd; every other request counts as
        // Qui.
        const auto operation = requete.find("LANCEMAJCD") != std::string::npos ? OperationComposant::LanceMajCd
                                                                                : OperationComposant::Qui;
        if (pannes_.Frappe(operation)) return pannes_.ErreurInjectee();
        return reel_->Execute(requete, option, statut);
    }

private:
    ComposantAPannes& pannes_;
    std::shared_ptr<dba::CDatabase> reel_;
};

class ClientAPannes : public dba::CClient {
public:
    ClientAPannes(ComposantAPannes& pannes, std::shared_ptr<dba::CClient> reel)
        : pannes_(pannes), reel_(std::move(reel)) {}

    Resultat<bool> Connect(const std::string& utilisateur, const std::string& motPasse,
                           const std::string& extra) override {
        if (pannes_.Frappe(OperationComposant::Connect)) {
            // The real Connect is skipped, and the refusal is kept for later OpenDatabase calls.
            connexionRefusee_ = pannes_.ErreurInjectee();
            return connexionRefusee_;
        }
        // Resetting on every Connect means a later successful login clears an earlier refusal.
        connexionRefusee_ = Succes;
        return reel_->Connect(utilisateur, motPasse, extra);
    }

    Erreur Close() override {
        if (pannes_.Frappe(OperationComposant::Close)) return pannes_.ErreurInjectee();
        return reel_->Close();
    }

    Resultat<std::shared_ptr<dba::CDatabase>> OpenDatabase(const std::string& application,
                                                           const std::string& base) override {
        if (pannes_.Frappe(OperationComposant::OpenDatabase)) return pannes_.ErreurInjectee();
        // The stored refusal is returned only after the OpenDatabase fault check, so an
        // OpenDatabase call is counted even on a refused connection.
        if (connexionRefusee_) return connexionRefusee_;
        auto ouverte = reel_->OpenDatabase(application, base);
        if (!ouverte.ok()) return ouverte.erreur();
        return std::shared_ptr<dba::CDatabase>(std::make_shared<BaseAPannes>(pannes_, *ouverte));
    }

private:
    ComposantAPannes& pannes_;
    std::shared_ptr<dba::CClient> reel_;
    // Starts as success, so a client that never called Connect opens bases normally.
    Erreur connexionRefusee_ = Succes;
};

}  // namespace

bool ComposantAPannes::Frappe(OperationComposant operation) {
    // Calls of other operations are not counted, so appels_ numbers only the chosen operation's
    // calls. With occurrence 2 on Read, the first Read gives appels_ 1 and no strike, the second
    // strikes, and the third does not. With occurrence 0, every call strikes.
    if (operation != panne_.operation) return false;
    ++appels_;
    const bool frappe = panne_.occurrence == 0 || panne_.occurrence == appels_;
    if (frappe) ++frappes_;
    return frappe;
}

Resultat<std::shared_ptr<dba::CClient>> ComposantAPannes::CreerClient(std::string_view identifiant) {
    // On a strike the real component is never asked, so no client exists to wrap.
    if (Frappe(OperationComposant::CreerClient)) return panne_.erreur;
    auto client = reel_.CreerClient(identifiant);
    if (!client.ok()) return client.erreur();
    return std::shared_ptr<dba::CClient>(std::make_shared<ClientAPannes>(*this, *client));
}

Resultat<std::shared_ptr<dba::CDynArray>> ComposantAPannes::CreerDynArray(std::string_view identifiant) {
    if (Frappe(OperationComposant::CreerDynArray)) return panne_.erreur;
    return reel_.CreerDynArray(identifiant);
}

}  // namespace maj::test
