/*
 * Fake data-access component for the run tests, recording every operation as one line in the
 * shared Appels log. The log line ends with " -> " and the hex error when the operation fails.
 * FauxComposant creates a FauxClient only when clientDisponible is set and the identifier matches.
 * The client's OpenDatabase yields a FausseBase, whose OpenFile yields a FauxFichier, so a marker
 * Read can only follow that chain. Each outcome (connection, opening, request, marker read) comes
 * from the composant's hook functions, which the tests replace. The "P"/"QUI" request is answered
 * from the qui hook with a per-base call counter.
 */
#include "support/faux_composant.h"

#include <cstdio>

namespace maj::test {
namespace {

class FauxDynArray : public dba::CDynArray {
public:
    // Joins the fields with MarqueChamp between them and no trailing mark, so {"P","QUI"} becomes
    // "P", mark, "QUI".
    Resultat<std::string> Texte() const override {
        std::string texte;
        for (std::size_t k = 0; k < champs_.size(); ++k) {
            if (k) texte.push_back(MarqueChamp);
            texte += champs_[k];
        }
        return texte;
    }
    Erreur DefinirTexte(const std::string& texte) override {
        champs_ = Decouper(texte);
        return Succes;
    }
    // Fields are 1-based; an index past the end gives an empty field rather than an error.
    Resultat<std::string> Champ(int k) const override {
        if (k < 1) return ERR_INDICE_HORS_LIMITES;
        return static_cast<std::size_t>(k) <= champs_.size() ? champs_[k - 1] : std::string();
    }
    Erreur DefinirChamp(int k, const std::string& valeur) override {
        if (k < 1) return ERR_INDICE_HORS_LIMITES;
        // Writing past the end grows the array with empty fields, so DefinirChamp(3,"x") on an
        // empty array gives {"","","x"}.
        if (static_cast<std::size_t>(k) > champs_.size()) champs_.resize(k);
        champs_[k - 1] = valeur;
        return Succes;
    }
    Resultat<std::int16_t> DCount() const override { return static_cast<std::int16_t>(champs_.size()); }

    // Empty text gives no fields; otherwise n marks give n+1 fields, so a trailing mark yields a
    // final empty field. On the last pass find returns npos and substr takes the rest.
    static std::vector<std::string> Decouper(const std::string& texte) {
        std::vector<std::string> champs;
        if (texte.empty()) return champs;
        std::size_t debut = 0;
        for (;;) {
            const auto marque = texte.find(MarqueChamp, debut);
            champs.push_back(texte.substr(debut, marque - debut));
            if (marque == std::string::npos) break;
            debut = marque + 1;
        }
        return champs;
    }

private:
    std::vector<std::string> champs_;
};

// On error, logs the line with the hex code and returns the error instead of the value; otherwise
// logs the bare line and returns the value.
template <class T>
Resultat<T> Noter(Appels& journal, std::string ligne, Erreur erreur, T valeur) {
    if (erreur) {
        journal.Noter(ligne + " -> " + Hex(erreur));
        return erreur;
    }
    journal.Noter(std::move(ligne));
    return valeur;
}

Erreur Noter(Appels& journal, std::string ligne, Erreur erreur) {
    journal.Noter(erreur ? ligne + " -> " + Hex(erreur) : std::move(ligne));
    return erreur;
}

class FauxFichier : public dba::CFile {
public:
    FauxFichier(FauxComposant& composant, std::string base) : composant_(composant), base_(std::move(base)) {}
    // The key is only logged; the result depends on this file's base alone, through
    // lectureMarqueur.
    Erreur Read(const std::string& cle) override {
        return Noter(composant_.journal(), "Read " + base_ + " " + cle, composant_.lectureMarqueur(base_));
    }

private:
    FauxComposant& composant_;
    std::string base_;
};

class FausseBase : public dba::CDatabase {
public:
    FausseBase(FauxComposant& composant, std::string base) : composant_(composant), base_(std::move(base)) {}

    // The file object is built whatever happens, but Noter discards it when ouvertureMarqueur
    // reports an error.
    Resultat<std::shared_ptr<dba::CFile>> OpenFile(const std::string& nom) override {
        return Noter<std::shared_ptr<dba::CFile>>(composant_.journal(), "OpenFile " + base_ + " " + nom,
                                                  composant_.ouvertureMarqueur(base_),
                                                  std::make_shared<FauxFichier>(composant_, base_));
    }

    Resultat<std::shared_ptr<dba::CDynArray>> Execute(const std::string& requete, const std::string& option,
                                                      std::int32_t&) override {
        const auto champs = FauxDynArray::Decouper(requete);
        std::string ligne = "Execute " + base_;
        for (const auto& champ : champs) ligne += " [" + champ + "]";
        if (!option.empty()) ligne += " option=" + option;
        auto resultat = std::make_shared<FauxDynArray>();
        // The QUI request bypasses the execution hook. The counter is incremented first, so the
        // first call for a base passes 1. The answer is put in field 1 of the result.
        if (champs.size() == 2 && champs[0] == "P" && champs[1] == "QUI") {
            const int n = ++composant_.compteQui(base_);
            ligne += " -> '" + composant_.qui(base_, n) + "'";
            absorbee(resultat->DefinirChamp(1, composant_.qui(base_, n)));
            composant_.journal().Noter(ligne);
            return std::shared_ptr<dba::CDynArray>(resultat);
        }
        return Noter<std::shared_ptr<dba::CDynArray>>(composant_.journal(), ligne,
                                                      composant_.execution(base_, champs), resultat);
    }

private:
    FauxComposant& composant_;
    std::string base_;
};

class FauxClient : public dba::CClient {
public:
    explicit FauxClient(FauxComposant& composant) : composant_(composant) {}

    // connecte_ follows the connexion hook's result, and later decides which opening hook
    // OpenDatabase consults.
    Resultat<bool> Connect(const std::string& utilisateur, const std::string& motPasse,
                           const std::string& extra) override {
        session_ = Session{utilisateur, motPasse};
        Erreur e = composant_.connexion(session_);
        connecte_ = !e;
        return Noter<bool>(composant_.journal(), "Connect " + utilisateur + "/" + motPasse + extra, e, !e);
    }

    Erreur Close() override {
        connecte_ = false;
        return Noter(composant_.journal(), "Close", Succes);
    }

    Resultat<std::shared_ptr<dba::CDatabase>> OpenDatabase(const std::string& application,
                                                           const std::string& base) override {
        // After Close, or a refused Connect, openings go through ouvertureSansConnexion instead of
        // ouverture.
        Erreur e = connecte_ ? composant_.ouverture(session_, base)
                             : composant_.ouvertureSansConnexion(session_, base);
        return Noter<std::shared_ptr<dba::CDatabase>>(composant_.journal(),
                                                      "OpenDatabase " + application + " " + base, e,
                                                      std::make_shared<FausseBase>(composant_, base));
    }

private:
    FauxComposant& composant_;
    Session session_;
    bool connecte_ = false;
};

}  // namespace

// Eight uppercase hex digits after "0x", for example 0x8004000B; ten characters and the terminator
// fit the buffer.
std::string Hex(Erreur erreur) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "0x%08X", erreur.numero);
    return texte;
}

Resultat<std::shared_ptr<dba::CClient>> FauxComposant::CreerClient(std::string_view identifiant) {
    if (!clientDisponible || identifiant != dba::ID_CLIENT) {
        journal_.Noter("CreerClient -> " + Hex(ERR_CREATION_OBJET));
        return ERR_CREATION_OBJET;
    }
    journal_.Noter("CreerClient");
    return std::shared_ptr<dba::CClient>(std::make_shared<FauxClient>(*this));
}

// Unlike CreerClient, a failure here is not logged.
Resultat<std::shared_ptr<dba::CDynArray>> FauxComposant::CreerDynArray(std::string_view identifiant) {
    if (!tableauxDisponibles || identifiant != dba::CLSID_DYNARRAY) return ERR_CREATION_OBJET;
    return std::shared_ptr<dba::CDynArray>(std::make_shared<FauxDynArray>());
}

}  // namespace maj::test
