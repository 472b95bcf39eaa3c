/*
 * Wraps each component object (client, database, file, dynamic array) in an ObjetAutomation
 * subclass that holds a static member table and an Appeler override. Appeler branches on the
 * DISPID, uses Methode to check the call kind and argument count, converts arguments through
 * Arguments::Texte and Entier, calls the wrapped object and turns its Resultat into a Valeur. A
 * database, file or array that a call returns is wrapped again with Rendre, so the caller gets
 * exactly one reference. Wrappers hold the component objects through shared_ptr, so a returned
 * file or array shares the state of whatever made it.
 */
#include "objets.h"

#include <memory>

#include "composant_dba/composant.h"
#include "composant_dba/tableau.h"
#include "identifiants.h"

namespace composant_dba::com {
namespace {

// Either bit counts as a read. A pure DISPATCH_PROPERTYPUT yields false, so assigning to a method
// is rejected.
bool EstLecture(WORD drapeaux) { return drapeaux & (DISPATCH_METHOD | DISPATCH_PROPERTYGET); }

// A method: called as one, or read as a property (what late-bound callers may do).
Erreur Methode(WORD drapeaux, const Arguments& arguments, std::size_t minimum, std::size_t maximum) {
    // The call kind is checked before the count. An assignment to a method therefore reports an
    // unknown member, not a bad count.
    if (!EstLecture(drapeaux)) return MEMBRE_INCONNU;
    // The bounds are inclusive. For example, reading DCount with one argument fails here with
    // NOMBRE_ARGUMENTS, since its range is 0..0.
    if (arguments.Nombre() < minimum || arguments.Nombre() > maximum) return NOMBRE_ARGUMENTS;
    return maj::Succes;
}

class TableauCom : public ObjetAutomation {
public:
    explicit TableauCom(std::shared_ptr<maj::dba::CDynArray> tableau)
        : ObjetAutomation(IID_CDYNARRAY, Membres), tableau_(std::move(tableau)) {}

private:
    static constexpr DISPID DCOUNT = 1;
    // Value carries DISPID_VALUE and so is the default member: `t(2)` and `t` both reach it.
    static constexpr Membre Membres[] = {{L"Value", DISPID_VALUE}, {L"DCount", DCOUNT}};

    Resultat<Valeur> Appeler(DISPID membre, WORD drapeaux, const Arguments& a) override {
        if (membre == DCOUNT) {
            if (Erreur e = Methode(drapeaux, a, 0, 0)) return e;
            auto nombre = tableau_->DCount();
            if (!nombre.ok()) return nombre.erreur();
            return Valeur{*nombre};
        }
        if (membre != DISPID_VALUE) return MEMBRE_INCONNU;
        // This test comes before Methode because Methode rejects a pure assignment. In `t(3) =
        // "abc"` the arguments arrive in caller order as (3, "abc").
        if (drapeaux & DISPATCH_PROPERTYPUT) {
            // The value assigned comes last: (text) or (k, text).
            if (a.Nombre() < 1 || a.Nombre() > 2) return NOMBRE_ARGUMENTS;
            // The assigned text is always the last argument. With (3, "abc") this reads index 1,
            // giving "abc"; Entier(0) then gives 3.
            auto texte = a.Texte(a.Nombre() - 1);
            if (!texte.ok()) return texte.erreur();
            if (a.Nombre() == 1) {
                if (Erreur e = tableau_->DefinirTexte(*texte)) return e;
                return Valeur{};
            }
            // The index is converted only after the text has converted, so a bad text is reported
            // first.
            auto k = a.Entier(0);
            if (!k.ok()) return k.erreur();
            if (Erreur e = tableau_->DefinirChamp(*k, *texte)) return e;
            return Valeur{};
        }
        // A read takes no index (the whole text) or one index (a single field). Range checks on
        // the index are left to Champ.
        if (Erreur e = Methode(drapeaux, a, 0, 1)) return e;
        if (a.Nombre() == 0) {
            auto texte = tableau_->Texte();
            if (!texte.ok()) return texte.erreur();
            return Valeur{std::move(*texte)};
        }
        auto k = a.Entier(0);
        if (!k.ok()) return k.erreur();
        auto champ = tableau_->Champ(*k);
        if (!champ.ok()) return champ.erreur();
        return Valeur{std::move(*champ)};
    }

    std::shared_ptr<maj::dba::CDynArray> tableau_;
};

class FichierCom : public ObjetAutomation {
public:
    explicit FichierCom(std::shared_ptr<maj::dba::CFile> fichier)
        : ObjetAutomation(IID_CFILE, Membres), fichier_(std::move(fichier)) {}

private:
    static constexpr DISPID READ = 1;
    static constexpr Membre Membres[] = {{L"Read", READ}};

    Resultat<Valeur> Appeler(DISPID membre, WORD drapeaux, const Arguments& a) override {
        if (membre != READ) return MEMBRE_INCONNU;
        if (Erreur e = Methode(drapeaux, a, 1, 1)) return e;
        auto cle = a.Texte(0);
        if (!cle.ok()) return cle.erreur();
        // Read gives back no value. The caller only learns whether a record exists, through
        // success or the error number.
        if (Erreur e = fichier_->Read(*cle)) return e;
        return Valeur{};
    }

    std::shared_ptr<maj::dba::CFile> fichier_;
};

class BaseCom : public ObjetAutomation {
public:
    explicit BaseCom(std::shared_ptr<maj::dba::CDatabase> base)
        : ObjetAutomation(IID_CDATABASE, Membres), base_(std::move(base)) {}

private:
    static constexpr DISPID OPENFILE = 1, EXECUTE = 2;
    static constexpr Membre Membres[] = {{L"OpenFile", OPENFILE}, {L"Execute", EXECUTE}};

    Resultat<Valeur> Appeler(DISPID membre, WORD drapeaux, const Arguments& a) override {
        if (membre == OPENFILE) {
            if (Erreur e = Methode(drapeaux, a, 1, 1)) return e;
            auto nom = a.Texte(0);
            if (!nom.ok()) return nom.erreur();
            auto fichier = base_->OpenFile(*nom);
            if (!fichier.ok()) return fichier.erreur();
            // The file wrapper takes the shared CFile that OpenFile made.
            return Valeur{Rendre<FichierCom>(std::move(*fichier))};
        }
        if (membre == EXECUTE) {
            // The status, by reference, carries nothing for the requests
            // this component knows: it is left as it is.
            if (Erreur e = Methode(drapeaux, a, 1, 3)) return e;
            auto requete = a.Texte(0);
            if (!requete.ok()) return requete.erreur();
            // An omitted option becomes the empty text, matching how Texte reads an omitted
            // optional argument.
            auto option = a.Nombre() > 1 ? a.Texte(1) : Resultat<std::string>(std::string());
            if (!option.ok()) return option.erreur();
            // The status is a local variable and is never copied back into the third argument.
            std::int32_t statut = 0;
            auto tableau = base_->Execute(*requete, *option, statut);
            if (!tableau.ok()) return tableau.erreur();
            return Valeur{Rendre<TableauCom>(std::move(*tableau))};
        }
        return MEMBRE_INCONNU;
    }

    std::shared_ptr<maj::dba::CDatabase> base_;
};

class ClientCom : public ObjetAutomation {
public:
    explicit ClientCom(std::shared_ptr<maj::dba::CClient> client)
        : ObjetAutomation(IID_CCLIENT, Membres), client_(std::move(client)) {}

private:
    static constexpr DISPID CONNECT = 1, CLOSE = 2, OPENDATABASE = 3;
    static constexpr Membre Membres[] = {{L"Connect", CONNECT}, {L"Close", CLOSE}, {L"OpenDatabase", OPENDATABASE}};

    Resultat<Valeur> Appeler(DISPID membre, WORD drapeaux, const Arguments& a) override {
        switch (membre) {
            case CONNECT: {
                if (Erreur e = Methode(drapeaux, a, 2, 3)) return e;
                // All three texts are converted before any failure is checked. A failure is then
                // reported in the order user, password, extra.
                auto utilisateur = a.Texte(0);
                auto motPasse = a.Texte(1);
                auto extra = a.Nombre() > 2 ? a.Texte(2) : Resultat<std::string>(std::string());
                if (!utilisateur.ok()) return utilisateur.erreur();
                if (!motPasse.ok()) return motPasse.erreur();
                if (!extra.ok()) return extra.erreur();
                // Connect runs only once every conversion has succeeded. Its result, true on
                // success, becomes a Boolean for the caller.
                auto connecte = client_->Connect(*utilisateur, *motPasse, *extra);
                // The password is cleared from this copy once used.
                std::fill(motPasse->begin(), motPasse->end(), '\0');
                if (!connecte.ok()) return connecte.erreur();
                return Valeur{*connecte};
            }
            case CLOSE: {
                // Close takes no arguments and gives back no value.
                if (Erreur e = Methode(drapeaux, a, 0, 0)) return e;
                if (Erreur e = client_->Close()) return e;
                return Valeur{};
            }
            case OPENDATABASE: {
                if (Erreur e = Methode(drapeaux, a, 2, 2)) return e;
                auto application = a.Texte(0);
                auto base = a.Texte(1);
                if (!application.ok()) return application.erreur();
                if (!base.ok()) return base.erreur();
                auto ouverte = client_->OpenDatabase(*application, *base);
                if (!ouverte.ok()) return ouverte.erreur();
                // The opened database is wrapped in a BaseCom, and through it OpenFile and Execute
                // become reachable.
                return Valeur{Rendre<BaseCom>(std::move(*ouverte))};
            }
            default: return MEMBRE_INCONNU;
        }
    }

    std::shared_ptr<maj::dba::CClient> client_;
};

}  // namespace

// Each call makes its own client, with its own unopened connection, over the store folder it is
// given.
ObjetRendu NouveauClientCom(const std::string& dossierMagasin) {
    return Rendre<ClientCom>(NouveauClient(dossierMagasin));
}

// The array starts with no fields and is tied to no store or connection.
ObjetRendu NouveauTableauCom() { return Rendre<TableauCom>(std::make_shared<TableauDynamique>()); }

}  // namespace composant_dba::com
