/*
 * Implements the maj::dba client, database and file interfaces over a Magasin store. Operations
 * follow the same order: check the shared Connexion, read the store's content, let a configured
 * fault strike through Frapper, then check what the content holds. A Connexion is shared by
 * shared_ptr between the client and every database and file opened through it. Close on the client
 * therefore ends them all, while Connect gives the client a fresh Connexion and leaves earlier
 * objects on the old one. Writes to the store go through Magasin::Modifier: consuming faults, and
 * the completion record of an applied update.
 */
#include "composant.h"

#include "natif.h"
#include "paquet.h"
#include "requete.h"
#include "tableau.h"

namespace composant_dba {
namespace {

using maj::dba::CDatabase;
using maj::dba::CDynArray;
using maj::dba::CFile;

// One connection: what Connect made of it, shared by the objects opened
// through it, which Close ends.
struct Connexion {
    std::string utilisateur;
    bool ouverte = false;
    // A failed Connect stores its refusal here. Later calls on the connection then report that
    // refusal rather than DBA_E_NON_CONNECTE.
    Erreur refus = DBA_E_NON_CONNECTE;  // why it is not open

    Erreur Verifier() const { return ouverte ? Succes : refus; }
};

// A fault set on this operation and target strikes: counted down in the
// store, it gives the failure (or the empty answer) it names.
struct Coup {
    // A strike with no error is the empty answer that only the QUI request uses.
    bool frappe = false;
    std::optional<Erreur> erreur;
};

// The fault is found in the content that was already read. If it carries a count, the store is
// modified to consume one use, and the fault is looked up again inside Modifier against the
// content found there. A fault whose count is zero is never consumed and strikes on every call.
Resultat<Coup> Frapper(const Magasin& magasin, const Contenu& contenu, Operation operation,
                       const std::string& cible) {
    const auto panne = contenu.TrouverPanne(operation, cible);
    if (!panne) return Coup{};
    const Panne trouvee = contenu.pannes[*panne];
    if (trouvee.fois) {
        Erreur ecriture = magasin.Modifier([&](Contenu& c) {
            if (auto k = c.TrouverPanne(operation, cible)) c.Consommer(*k);
            return Succes;
        });
        // If consuming the fault cannot be written, that write failure is returned in place of the
        // fault.
        if (ecriture) return ecriture;
    }
    return Coup{true, trouvee.erreur};
}

// The failure of a fault, if one strikes; QUI's empty answer is no failure.
Erreur Echec(const Resultat<Coup>& coup) {
    if (!coup.ok()) return coup.erreur();
    // A failed read of the store, or a fault carrying an error, gives a failure. An empty strike
    // and no strike both give Succes.
    return coup->frappe && coup->erreur ? *coup->erreur : Succes;
}

class FichierBase : public CFile {
public:
    FichierBase(Magasin magasin, std::shared_ptr<const Connexion> connexion, std::string base, std::string nom)
        : magasin_(std::move(magasin)), connexion_(std::move(connexion)), base_(std::move(base)),
          nom_(std::move(nom)) {}

    // The fault is looked up by base name, not file name. A missing file gives
    // DBA_E_FICHIER_INCONNU, and a missing key gives DBA_E_RECORD_MISSING.
    Erreur Read(const std::string& cle) override {
        if (Erreur e = connexion_->Verifier()) return e;
        auto contenu = magasin_.Lire();
        if (!contenu.ok()) return contenu.erreur();
        if (Erreur e = Echec(Frapper(magasin_, *contenu, Operation::Read, base_))) return e;
        if (!contenu->AFichier(base_, nom_)) return DBA_E_FICHIER_INCONNU;
        return contenu->TrouverEnregistrement(base_, nom_, cle) ? Succes : DBA_E_RECORD_MISSING;
    }

private:
    Magasin magasin_;
    std::shared_ptr<const Connexion> connexion_;
    std::string base_;
    std::string nom_;
};

class BaseOuverte : public CDatabase {
public:
    BaseOuverte(Magasin magasin, std::shared_ptr<const Connexion> connexion, std::string base)
        : magasin_(std::move(magasin)), connexion_(std::move(connexion)), base_(std::move(base)) {}

    Resultat<std::shared_ptr<CFile>> OpenFile(const std::string& nom) override {
        if (Erreur e = connexion_->Verifier()) return e;
        auto contenu = magasin_.Lire();
        if (!contenu.ok()) return contenu.erreur();
        // Faults here are also targeted by base. The base is checked before the file, so an
        // unknown base is reported first.
        if (Erreur e = Echec(Frapper(magasin_, *contenu, Operation::OpenFile, base_))) return e;
        if (!contenu->TrouverBase(base_)) return DBA_E_BASE_INCONNUE;
        if (!contenu->AFichier(base_, nom)) return DBA_E_FICHIER_INCONNU;
        // The file shares this database's store and connection, so a later Close on the client
        // makes its Read fail too.
        return std::shared_ptr<CFile>(std::make_shared<FichierBase>(magasin_, connexion_, base_, nom));
    }

    // `option` and `statut` carry nothing for the requests this component knows.
    Resultat<std::shared_ptr<CDynArray>> Execute(const std::string& texte, const std::string&,
                                                 std::int32_t&) override {
        if (Erreur e = connexion_->Verifier()) return e;
        auto contenu = magasin_.Lire();
        if (!contenu.ok()) return contenu.erreur();
        if (Erreur e = Echec(Frapper(magasin_, *contenu, Operation::Execute, base_))) return e;
        const Base* base = contenu->TrouverBase(base_);
        if (!base) return DBA_E_BASE_INCONNUE;

        auto requete = LireRequete(texte);
        if (!requete.ok()) return requete.erreur();
        // QUI answers with one field: the base's folder.
        if (std::holds_alternative<RequeteQui>(*requete)) return Qui(*contenu, *base);
        return MiseAJour(*contenu, std::get<RequeteMiseAJour>(*requete));
    }

private:
    Resultat<std::shared_ptr<CDynArray>> Qui(const Contenu& contenu, const Base& base) {
        auto coup = Frapper(magasin_, contenu, Operation::QUI, base_);
        if (Erreur e = Echec(coup)) return e;
        // A struck QUI fault with no error answers with an array that has no fields.
        if (coup->frappe) return Tableau({});  // the fault's empty answer
        return Tableau({base.dossier});
    }

    // Runs the update that the package carries: only once every file of the
    // package lies in the base's folder is its completion record written.
    Resultat<std::shared_ptr<CDynArray>> MiseAJour(const Contenu& contenu, const RequeteMiseAJour& requete) {
        // Each split is one way to cut the request's text into a program folder and a base folder.
        // Splits whose paths do not convert are dropped.
        if (Erreur e = Echec(Frapper(magasin_, contenu, Operation::LANCEMAJCD, base_))) return e;

        struct Natifs {
            std::string programme, base;
        };
        std::vector<Natifs> candidats;
        for (const auto& decoupage : requete.decoupages) {
            auto programme = natif::CheminDeTexte(decoupage.dossierProgramme);
            auto base = natif::CheminDeTexte(decoupage.dossierBase);
            if (programme.ok() && base.ok()) candidats.push_back({*programme, *base});
        }
        // A text that splits several ways is read the one way that names a package.
        if (candidats.size() > 1)
            std::erase_if(candidats, [](const Natifs& n) { return !EstPaquet(n.programme); });
        if (candidats.size() != 1) return DBA_E_REQUETE_INVALIDE;

        // The package's number becomes both the key of the journal record and the single field of
        // the answer.
        auto numero = VerifierPaquet(candidats[0].programme, candidats[0].base);
        if (!numero.ok()) return numero.erreur();

        const std::string utilisateur = connexion_->utilisateur;
        Erreur ecriture = magasin_.Modifier([&](Contenu& c) -> Erreur {
            // The journal file must already exist in the base. If it does not, nothing is written
            // and DBA_E_FICHIER_INCONNU is returned.
            if (!c.AFichier(base_, FICHIER_JOURNAL_MAJ)) return DBA_E_FICHIER_INCONNU;
            c.DefinirEnregistrement({base_, std::string(FICHIER_JOURNAL_MAJ), *numero,
                                     "appliquée le " + natif::MaintenantUtc() + " par " + utilisateur});
            return Succes;
        });
        if (ecriture) return ecriture;
        return Tableau({*numero});
    }

    // The return type matters here: it lets every path of Execute return either an array or an
    // Erreur.
    static Resultat<std::shared_ptr<CDynArray>> Tableau(std::vector<std::string> champs) {
        return std::shared_ptr<CDynArray>(std::make_shared<TableauDynamique>(std::move(champs)));
    }

    Magasin magasin_;
    std::shared_ptr<const Connexion> connexion_;
    std::string base_;
};

class Client : public maj::dba::CClient {
public:
    // The first connection is closed, with the default refusal, so any call before Connect fails
    // with DBA_E_NON_CONNECTE.
    explicit Client(Magasin magasin) : magasin_(std::move(magasin)), connexion_(std::make_shared<Connexion>()) {}

    Resultat<bool> Connect(const std::string& utilisateur, const std::string& motPasse,
                           const std::string&) override {
        // A new Connexion replaces the old one. Databases and files opened earlier keep pointing
        // at the old one.
        connexion_->ouverte = false;
        connexion_ = std::make_shared<Connexion>();
        // On a failed login, the new connection stays closed and keeps that refusal as its reason.
        connexion_->refus = Authentifier(utilisateur, motPasse);
        if (connexion_->refus) return connexion_->refus;
        connexion_->utilisateur = utilisateur;
        connexion_->ouverte = true;
        return true;
    }

    // This changes the shared connection in place, so every database and file opened through it
    // then fails with DBA_E_NON_CONNECTE. Closing without a connection also succeeds.
    Erreur Close() override {
        connexion_->ouverte = false;
        connexion_->refus = DBA_E_NON_CONNECTE;
        return Succes;
    }

    Resultat<std::shared_ptr<CDatabase>> OpenDatabase(const std::string& application,
                                                      const std::string& base) override {
        if (Erreur e = connexion_->Verifier()) return e;
        auto contenu = magasin_.Lire();
        if (!contenu.ok()) return contenu.erreur();
        // The fault is targeted by the requested base name. It is checked before the application,
        // the base's existence and the user's rights, in that order.
        if (Erreur e = Echec(Frapper(magasin_, *contenu, Operation::OpenDatabase, base))) return e;
        if (application != APPLICATION) return DBA_E_APPLICATION_INCONNUE;
        if (!contenu->TrouverBase(base)) return DBA_E_BASE_INCONNUE;
        if (!contenu->ADroit(connexion_->utilisateur, base)) return DBA_E_OPEN_DENIED;
        return std::shared_ptr<CDatabase>(std::make_shared<BaseOuverte>(magasin_, connexion_, base));
    }

private:
    Erreur Authentifier(const std::string& utilisateur, const std::string& motPasse) {
        auto contenu = magasin_.Lire();
        if (!contenu.ok()) return contenu.erreur();
        // Login faults are targeted by user name.
        if (Erreur e = Echec(Frapper(magasin_, *contenu, Operation::Connect, utilisateur))) return e;
        const Utilisateur* connu = contenu->TrouverUtilisateur(utilisateur);
        if (!connu) {
            // The password still goes through a check when no user matches. Both paths end in
            // DBA_E_LOGIN_DENIED, so the caller cannot tell an unknown user from a wrong password.
            VerifierSansUtilisateur(motPasse);
            return DBA_E_LOGIN_DENIED;
        }
        return Correspond(connu->empreinte, motPasse) ? Succes : DBA_E_LOGIN_DENIED;
    }

    Magasin magasin_;
    std::shared_ptr<Connexion> connexion_;
};

}  // namespace

std::shared_ptr<maj::dba::CClient> NouveauClient(std::string dossierMagasin, std::chrono::milliseconds delaiVerrou) {
    // The store handle is built once here and copied into every database and file this client
    // opens.
    return std::make_shared<Client>(Magasin(std::move(dossierMagasin), delaiVerrou));
}

}  // namespace composant_dba
