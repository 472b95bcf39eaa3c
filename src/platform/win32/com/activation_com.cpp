/*
 * Adapts the component's COM objects to the program's dba interfaces. ActivationCom creates a
 * client or a dynamic array from an identifier, and each wrapper forwards its methods through the
 * shared Appelant base, calling by member name or by DISPID_VALUE. Objects that calls return (a
 * database, a file, an array) are wrapped by ObjetRendu with the same carnet, so every object that
 * descends from one ActivationCom feeds a single map of error descriptions. Each call result
 * passes through Carnet::Retenir before reaching the caller, which is how DescriptionErreur later
 * finds the component's text for a number.
 */
#include "platform/win32/com/activation_com.h"

#include <map>
#include <span>

#include "platform/win32/com/dispatch.h"

namespace maj::win32 {

// The component's own description of each error number it gave, as its
// objects put it in EXCEPINFO; the latest one wins.
class ActivationCom::Carnet {
public:
    // The call's result, its failure's description noted first.
    Resultat<Variant> Retenir(const ObjetDispatch& objet, Resultat<Variant> resultat) {
        // Only a failure that comes with a non-empty description is noted. ObjetDispatch::Appeler
        // clears the object's last detail at the start of each call, so a failure without an
        // exception report, such as an unknown member name, adds nothing and keeps the earlier
        // text for that number.
        if (!resultat.ok() && !objet.DerniereErreur().description.empty())
            descriptions_[resultat.erreur().numero] = objet.DerniereErreur().description;
        return resultat;
    }
    std::string Description(Erreur erreur) const {
        // Keyed by the error's number alone. Two objects failing with the same number share one
        // entry, and the later description replaces the earlier.
        const auto trouvee = descriptions_.find(erreur.numero);
        return trouvee == descriptions_.end() ? std::string() : trouvee->second;
    }

private:
    // Filled only through Retenir and read only through Description.
    std::map<std::uint32_t, std::string> descriptions_;
};

namespace {

using Carnet = std::shared_ptr<ActivationCom::Carnet>;

// The object a call returned, asked for `iid`. A call that returns no object
// gives an empty reference, through which every later call fails as such.
template <class Objet>
Resultat<std::shared_ptr<typename Objet::Interface>> ObjetRendu(const Resultat<Variant>& resultat, const IID& iid,
                                                                const Carnet& carnet) {
    if (!resultat.ok()) return resultat.erreur();
    // Fails with a type mismatch when the call returned something other than an object reference,
    // such as a number or an empty value.
    auto rendu = resultat->EnObjet();
    if (!rendu.ok()) return rendu.erreur();
    // A null object passes through Interroger as an empty ObjetDispatch, without an error.
    auto objet = Interroger(*rendu, iid);
    if (!objet.ok()) return objet.erreur();
    if (!*objet) return std::shared_ptr<typename Objet::Interface>();
    // The carnet is handed on, so failures of the new object are noted in the same map as those of
    // its creator.
    return std::shared_ptr<typename Objet::Interface>(std::make_shared<Objet>(std::move(*objet), carnet));
}

// Calls an object, keeping the description of each failure in the carnet.
// Reading records the object's last failure detail too.
class Appelant {
protected:
    Appelant(ObjetDispatch objet, Carnet carnet) : objet_(std::move(objet)), carnet_(std::move(carnet)) {}

    // Every failure of every wrapper goes through here, so the carnet sees each of them.
    template <class Membre>
    Resultat<Variant> Appeler(Membre membre, Acces acces, std::span<Argument> arguments = {}) const {
        return carnet_->Retenir(objet_, objet_.Appeler(membre, acces, arguments));
    }

    // Mutable because ObjetDispatch::Appeler is non-const while wrapper methods such as Texte and
    // DCount are const.
    mutable ObjetDispatch objet_;
    Carnet carnet_;
};

// A call whose result is of no use: only its success or error number.
Erreur Issue(const Resultat<Variant>& resultat) { return resultat.ok() ? Succes : resultat.erreur(); }

class TableauCom : public dba::CDynArray, private Appelant {
public:
    using Interface = dba::CDynArray;
    TableauCom(ObjetDispatch objet, Carnet carnet) : Appelant(std::move(objet), std::move(carnet)) {}

    Resultat<std::string> Texte() const override {
        // DISPID_VALUE with no argument reads the object's default member.
        auto valeur = Appeler(DISPID_VALUE, Acces::Methode);
        if (!valeur.ok()) return valeur.erreur();
        return valeur->EnTexte();
    }

    Erreur DefinirTexte(const std::string& texte) override {
        Argument arguments[] = {Argument::Valeur(texte)};
        return Issue(Appeler(DISPID_VALUE, Acces::Ecriture, arguments));
    }

    // The same default member, called with the index `k`.
    Resultat<std::string> Champ(int k) const override {
        Argument arguments[] = {Argument::Valeur(std::int32_t{k})};
        auto valeur = Appeler(DISPID_VALUE, Acces::Methode, arguments);
        if (!valeur.ok()) return valeur.erreur();
        return valeur->EnTexte();
    }

    Erreur DefinirChamp(int k, const std::string& valeur) override {
        // In Appeler the arguments are reversed, so the value lands first in the array, where the
        // write access names it DISPID_PROPERTYPUT. For example, DefinirChamp(3, "x") gives rgvarg
        // ["x", 3], with "x" as the assigned value.
        Argument arguments[] = {Argument::Valeur(std::int32_t{k}), Argument::Valeur(valeur)};
        return Issue(Appeler(DISPID_VALUE, Acces::Ecriture, arguments));
    }

    Resultat<std::int16_t> DCount() const override {
        auto valeur = Appeler("DCount", Acces::Lecture);
        if (!valeur.ok()) return valeur.erreur();
        // A count outside the 16-bit range fails the conversion instead of wrapping.
        return valeur->EnEntier16();
    }

};

class FichierCom : public dba::CFile, private Appelant {
public:
    using Interface = dba::CFile;
    FichierCom(ObjetDispatch objet, Carnet carnet) : Appelant(std::move(objet), std::move(carnet)) {}

    Erreur Read(const std::string& cle) override {
        Argument arguments[] = {Argument::Valeur(cle)};
        return Issue(Appeler("Read", Acces::Methode, arguments));
    }

};

class BaseCom : public dba::CDatabase, private Appelant {
public:
    using Interface = dba::CDatabase;
    BaseCom(ObjetDispatch objet, Carnet carnet) : Appelant(std::move(objet), std::move(carnet)) {}

    Resultat<std::shared_ptr<dba::CFile>> OpenFile(const std::string& nom) override {
        Argument arguments[] = {Argument::Valeur(nom)};
        return ObjetRendu<FichierCom>(Appeler("OpenFile", Acces::Methode, arguments), IID_CFile, carnet_);
    }

    Resultat<std::shared_ptr<dba::CDynArray>> Execute(const std::string& requete, const std::string& option,
                                                      std::int32_t& statut) override {
        // `statut` is written back only when the call succeeds. After a failure it keeps the
        // caller's value.
        Argument arguments[] = {Argument::Valeur(requete), Argument::Valeur(option),
                                Argument::EntierParReference(statut)};
        return ObjetRendu<TableauCom>(Appeler("Execute", Acces::Methode, arguments), IID_CDynArray, carnet_);
    }

};

class ClientCom : public dba::CClient, private Appelant {
public:
    using Interface = dba::CClient;
    ClientCom(ObjetDispatch objet, Carnet carnet) : Appelant(std::move(objet), std::move(carnet)) {}

    Resultat<bool> Connect(const std::string& utilisateur, const std::string& motPasse,
                           const std::string& extra) override {
        // Passed by reference: what the component writes back stays here.
        std::string u = utilisateur, m = motPasse, e = extra;
        Argument arguments[] = {Argument::TexteParReference(u), Argument::TexteParReference(m),
                                Argument::TexteParReference(e)};
        auto resultat = Appeler("Connect", Acces::Methode, arguments);
        if (!resultat.ok()) return resultat.erreur();
        return resultat->EnBooleen();
    }

    Erreur Close() override { return Issue(Appeler("Close", Acces::Methode)); }

    Resultat<std::shared_ptr<dba::CDatabase>> OpenDatabase(const std::string& application,
                                                           const std::string& base) override {
        // Copies, because a by-reference argument needs a modifiable string.
        std::string a = application, b = base;
        Argument arguments[] = {Argument::TexteParReference(a), Argument::TexteParReference(b)};
        return ObjetRendu<BaseCom>(Appeler("OpenDatabase", Acces::Methode, arguments), IID_CDatabase, carnet_);
    }

};

}  // namespace

// One carnet per activation, shared by everything created from it.
ActivationCom::ActivationCom() : carnet_(std::make_shared<Carnet>()) {}

Resultat<std::shared_ptr<dba::CClient>> ActivationCom::CreerClient(std::string_view identifiant) {
    auto objet = CreerObjet(identifiant, IID_CClient);
    if (!objet.ok()) return objet.erreur();
    // CreerObjet has already asked the class for IID_CClient, so the wrapper calls that interface.
    return std::shared_ptr<dba::CClient>(std::make_shared<ClientCom>(std::move(*objet), carnet_));
}

Resultat<std::shared_ptr<dba::CDynArray>> ActivationCom::CreerDynArray(std::string_view identifiant) {
    auto objet = CreerObjet(identifiant, IID_CDynArray);
    if (!objet.ok()) return objet.erreur();
    return std::shared_ptr<dba::CDynArray>(std::make_shared<TableauCom>(std::move(*objet), carnet_));
}

// Returns "" for a number that no object made here has failed with along with a description.
std::string ActivationCom::DescriptionErreur(Erreur erreur) { return carnet_->Description(erreur); }

}  // namespace maj::win32
