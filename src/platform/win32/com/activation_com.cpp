#include "platform/win32/com/activation_com.h"

#include "platform/win32/com/dispatch.h"

namespace maj::win32 {

namespace {

// The object a call returned, asked for `iid`. A call that returns no object
// gives an empty reference, through which every later call fails as such.
template <class Objet>
Resultat<std::shared_ptr<typename Objet::Interface>> ObjetRendu(const Resultat<Variant>& resultat, const IID& iid) {
    if (!resultat.ok()) return resultat.erreur();
    auto rendu = resultat->EnObjet();
    if (!rendu.ok()) return rendu.erreur();
    auto objet = Interroger(*rendu, iid);
    if (!objet.ok()) return objet.erreur();
    if (!*objet) return std::shared_ptr<typename Objet::Interface>();
    return std::shared_ptr<typename Objet::Interface>(std::make_shared<Objet>(std::move(*objet)));
}

// A call whose result is of no use: only its success or error number.
Erreur Issue(const Resultat<Variant>& resultat) { return resultat.ok() ? Succes : resultat.erreur(); }

class TableauCom : public dba::CDynArray {
public:
    using Interface = dba::CDynArray;
    explicit TableauCom(ObjetDispatch objet) : objet_(std::move(objet)) {}

    Resultat<std::string> Texte() const override {
        auto valeur = objet_.Appeler(DISPID_VALUE, Acces::Methode);
        if (!valeur.ok()) return valeur.erreur();
        return valeur->EnTexte();
    }

    Erreur DefinirTexte(const std::string& texte) override {
        Argument arguments[] = {Argument::Valeur(texte)};
        return Issue(objet_.Appeler(DISPID_VALUE, Acces::Ecriture, arguments));
    }

    Resultat<std::string> Champ(int k) const override {
        Argument arguments[] = {Argument::Valeur(std::int32_t{k})};
        auto valeur = objet_.Appeler(DISPID_VALUE, Acces::Methode, arguments);
        if (!valeur.ok()) return valeur.erreur();
        return valeur->EnTexte();
    }

    Erreur DefinirChamp(int k, const std::string& valeur) override {
        Argument arguments[] = {Argument::Valeur(std::int32_t{k}), Argument::Valeur(valeur)};
        return Issue(objet_.Appeler(DISPID_VALUE, Acces::Ecriture, arguments));
    }

    Resultat<std::int16_t> DCount() const override {
        auto valeur = objet_.Appeler("DCount", Acces::Lecture);
        if (!valeur.ok()) return valeur.erreur();
        return valeur->EnEntier16();
    }

private:
    // Reading records the object's last failure detail.
    mutable ObjetDispatch objet_;
};

class FichierCom : public dba::CFile {
public:
    using Interface = dba::CFile;
    explicit FichierCom(ObjetDispatch objet) : objet_(std::move(objet)) {}

    Erreur Read(const std::string& cle) override {
        Argument arguments[] = {Argument::Valeur(cle)};
        return Issue(objet_.Appeler("Read", Acces::Methode, arguments));
    }

private:
    ObjetDispatch objet_;
};

class BaseCom : public dba::CDatabase {
public:
    using Interface = dba::CDatabase;
    explicit BaseCom(ObjetDispatch objet) : objet_(std::move(objet)) {}

    Resultat<std::shared_ptr<dba::CFile>> OpenFile(const std::string& nom) override {
        Argument arguments[] = {Argument::Valeur(nom)};
        return ObjetRendu<FichierCom>(objet_.Appeler("OpenFile", Acces::Methode, arguments), IID_CFile);
    }

    Resultat<std::shared_ptr<dba::CDynArray>> Execute(const std::string& requete, const std::string& option,
                                                      std::int32_t& statut) override {
        Argument arguments[] = {Argument::Valeur(requete), Argument::Valeur(option),
                                Argument::EntierParReference(statut)};
        return ObjetRendu<TableauCom>(objet_.Appeler("Execute", Acces::Methode, arguments), IID_CDynArray);
    }

private:
    ObjetDispatch objet_;
};

class ClientCom : public dba::CClient {
public:
    using Interface = dba::CClient;
    explicit ClientCom(ObjetDispatch objet) : objet_(std::move(objet)) {}

    Resultat<bool> Connect(const std::string& utilisateur, const std::string& motPasse,
                           const std::string& extra) override {
        // Passed by reference: what the component writes back stays here.
        std::string u = utilisateur, m = motPasse, e = extra;
        Argument arguments[] = {Argument::TexteParReference(u), Argument::TexteParReference(m),
                                Argument::TexteParReference(e)};
        auto resultat = objet_.Appeler("Connect", Acces::Methode, arguments);
        if (!resultat.ok()) return resultat.erreur();
        return resultat->EnBooleen();
    }

    Erreur Close() override { return Issue(objet_.Appeler("Close", Acces::Methode)); }

    Resultat<std::shared_ptr<dba::CDatabase>> OpenDatabase(const std::string& application,
                                                           const std::string& base) override {
        std::string a = application, b = base;
        Argument arguments[] = {Argument::TexteParReference(a), Argument::TexteParReference(b)};
        return ObjetRendu<BaseCom>(objet_.Appeler("OpenDatabase", Acces::Methode, arguments), IID_CDatabase);
    }

private:
    ObjetDispatch objet_;
};

}  // namespace

Resultat<std::shared_ptr<dba::CClient>> ActivationCom::CreerClient(std::string_view identifiant) {
    auto objet = CreerObjet(identifiant, IID_CClient);
    if (!objet.ok()) return objet.erreur();
    return std::shared_ptr<dba::CClient>(std::make_shared<ClientCom>(std::move(*objet)));
}

Resultat<std::shared_ptr<dba::CDynArray>> ActivationCom::CreerDynArray(std::string_view identifiant) {
    auto objet = CreerObjet(identifiant, IID_CDynArray);
    if (!objet.ok()) return objet.erreur();
    return std::shared_ptr<dba::CDynArray>(std::make_shared<TableauCom>(std::move(*objet)));
}

}  // namespace maj::win32
