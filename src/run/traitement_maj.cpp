// The update run: one pass over the base list, then the summary and the
// version file refresh. The whole run is in resume mode: a failing step is
// skipped (`absorbee`) and the run goes on with its next step; the only tests
// are those of the base opening and of the base folder, each on the error
// number of the very operation it is about.

#include "run/traitement_maj.h"

#include "commun/secret.h"
#include "commun/texte.h"
#include "run/messages.h"
#include "ui/frm_connexion.h"
#include "ui/frm_maj.h"

namespace maj {
namespace {

using messages::CRLF;

// The outcome lists: the updated bases at their own positions, the others
// appended in the order met; their lines make the summary.
class Issues {
public:
    Issues(std::shared_ptr<dba::CDynArray> listeMaj, std::shared_ptr<dba::CDynArray> listeNonMaj)
        : W_ListeMaj(std::move(listeMaj)), W_ListeNonMaj(std::move(listeNonMaj)) {}

    void MiseAJour(int i, const std::string& base) {
        ++nombreMaj;
        absorbee(Appeler(W_ListeMaj, [&](dba::CDynArray& l) { return l.DefinirChamp(i, messages::LigneMaj(base)); }));
    }

    void NonMiseAJour(const std::string& base) {
        ++nombreNonMaj;
        AjouterNonMaj(messages::LigneNonMaj(base));
    }

    // The listed bases not named, counted on one line after the named ones.
    void NonNommees(int nombre) {
        nombreNonMaj += nombre;
        AjouterNonMaj(messages::LigneAutresNonMaj(nombre));
    }

    // The summary message, as the operator sees it.
    void Montrer(Fenetres& fenetres) const {
        if (!W_Erreur) {
            std::string texte = std::string(messages::SUCCES).append(CRLF).append(CRLF);
            texte.append(LignesDe(W_ListeMaj));
            fenetres.Message(GenreMessage::Information, texte, std::string(messages::TITRE));
            return;
        }
        std::string texte = std::string(messages::ERREURS).append(CRLF).append(CRLF);
        texte.append(LignesDe(W_ListeMaj)).append(CRLF);
        texte.append(LignesDe(W_ListeNonMaj)).append(CRLF);
        texte.append(messages::CONTACTER);
        fenetres.Message(GenreMessage::Critique, texte, std::string(messages::TITRE));
    }

    bool AvecErreurs() const { return W_Erreur; }
    int nombreMaj = 0;
    int nombreNonMaj = 0;

private:
    void AjouterNonMaj(const std::string& ligne) {
        absorbee(Appeler(W_ListeNonMaj, [&](dba::CDynArray& l) -> Erreur {
            auto n = l.DCount();
            if (!n.ok()) return n.erreur();
            return l.DefinirChamp(*n + 1, ligne);
        }));
        W_Erreur = true;
    }

    // The lines of a list: fields 1 to its count, each followed by CR LF.
    static std::string LignesDe(const std::shared_ptr<dba::CDynArray>& liste) {
        std::string lignes;
        auto nombre = Appeler(liste, [](dba::CDynArray& l) { return l.DCount(); });
        if (!nombre.ok()) return lignes;  // absorbed: the list contributes no lines
        for (int k = 1; k <= *nombre; ++k) lignes.append(liste->Champ(k).valeur_ou("")).append(CRLF);
        return lignes;
    }

    std::shared_ptr<dba::CDynArray> W_ListeMaj;
    std::shared_ptr<dba::CDynArray> W_ListeNonMaj;
    bool W_Erreur = false;
};

}  // namespace

void Frm_MAJ::TraitementMAJ() {
    journal_.Debut(systeme_.DossierProgramme());
    if (!ReserverPartage()) return;
    partageTenu_ = true;

    auto W_ListeMaj = NouveauDynArray();
    auto W_ListeNonMaj = NouveauDynArray();
    Issues issues(W_ListeMaj, W_ListeNonMaj);
    auto listeur = systeme_.CreerListeur();
    variable_.G_Fso = listeur.ok() ? std::shared_ptr<ListeurDossiers>(std::move(*listeur)) : nullptr;
    if (!listeur.ok()) journal_.ListeurAbsent(listeur.erreur());

    fenetres_.PointeurEcran(Pointeur::Sablier);
    fenetres_.ActiverFenetre(false);

    absorbee(Initialisation());
    W_Params = NouveauDynArray();
    absorbee(Recup_Base());

    int i = 1;
    do {
        Avancer(i, Etape::Ouverture);
        if (!OuvrirBase(i)) return;
        Avancer(i, Etape::Dossier);
        if (!ResoudreChemin(i)) return;
        W_Lecteur = PremierCaractere(W_Chemin);

        absorbee(CopieInstallMAJ(W_Chemin, i));
        Avancer(i, Etape::DemandeMaj);
        const Erreur demande = ExecutionMAJ();
        journal_.DemandeMaj(i, demande);
        absorbee(demande);
        Avancer(i, Etape::Verification);
        absorbee(GestionMAJ(i));

        journal_.Verdict(i, variable_.G_MajOk);
        ++(variable_.G_MajOk ? misesAJour_ : nonMisesAJour_);
        if (variable_.G_MajOk) issues.MiseAJour(i, W_Bases(i));
        else issues.NonMiseAJour(W_Bases(i));

        MyDatabase.reset();
        absorbee(Appeler(MyClient, [](dba::CClient& c) { return c.Close(); }));
        absorbee(Initialisation2());
        ++i;
    } while (i <= constantes::NOMBRE_BASES && !W_Bases(i).empty());
    // The connection made after the last base is the last one: the password
    // goes now, not after the summary, which may wait for the operator a long time.
    Oublier(variable_.G_MotPasse);

    for (const std::string& base : BasesNonAtteintes(i)) issues.NonMiseAJour(base);
    if (W_NombreBasesNonNommees > 0) {
        journal_.BasesNonNommees(W_NombreBasesNonNommees);
        issues.NonNommees(W_NombreBasesNonNommees);
    }
    journal_.Synthese(issues.nombreMaj, issues.nombreNonMaj);
    misesAJour_ = issues.nombreMaj;
    nonMisesAJour_ = issues.nombreNonMaj;
    syntheseAtteinte_ = true;

    fenetres_.TraiterEvenements();
    fenetres_.PointeurEcran(Pointeur::Defaut);
    fenetres_.ActiverFenetre(true);
    issues.Montrer(fenetres_);

    RafraichirVersion();

    absorbee(Desinitialisation());
    fenetres_.FermerFenetre();
    fin_ = issues.AvecErreurs() ? FinDuTraitement::AvecErreurs : FinDuTraitement::ToutesAJour;
}

// A listed base that the cycle did not reach (after an empty entry, after an
// over-long line, after the 30th line) is a base not updated.
std::vector<std::string> Frm_MAJ::BasesNonAtteintes(int i) {
    std::vector<std::string> noms;
    for (int j = i; j <= constantes::NOMBRE_BASES; ++j)
        if (!W_Bases(j).empty()) {
            journal_.BaseApresEntreeVide(j, i);
            noms.push_back(W_Bases(j));
        }
    for (const std::string& base : W_BasesApresLigneTropLongue) {
        journal_.BaseApresLigneTropLongue(base, W_LigneTropLongue);
        noms.push_back(base);
    }
    for (const std::string& base : W_BasesSuivantes) {
        journal_.BaseAuDela(base);
        noms.push_back(base);
    }
    return noms;
}

// One run at a time on a share: a second one ends before touching anything,
// the component included. The run holds the share through its root and
// through the version folder, which it must write anyway, so that a share
// whose root it may cross but not read is held all the same; the folder is
// made for that when only it can hold the share. A share that is not there
// is left to the steps that reach it. A run that can hold a share that is
// there neither way does not start: the guard is what keeps two runs from
// mixing their work. False: the run ended.
bool Frm_MAJ::ReserverPartage() {
    const std::string dossierVersion(constantes::DOSSIER_VERSION);
    const Erreur racine = systeme_.Reserver(std::string(constantes::PARTAGE));
    const bool absent = racine == ERR_FICHIER_INTROUVABLE || racine == ERR_CHEMIN_INTROUVABLE;
    Erreur version = racine == ERR_PARTAGE_OCCUPE || absent ? Succes : systeme_.Reserver(dossierVersion);
    if (racine.echec() && version.echec() && version != ERR_PARTAGE_OCCUPE &&
        !VerifRepertoire(dossierVersion).echec())
        version = systeme_.Reserver(dossierVersion);
    if (racine == ERR_PARTAGE_OCCUPE || version == ERR_PARTAGE_OCCUPE) {
        journal_.PartageOccupe();
        return TerminerAvantTout(messages::PARTAGE_OCCUPE, FinDuTraitement::PartageOccupe);
    }
    if (racine.echec() && version.echec()) {
        journal_.PartageIntenable(racine, version);
        return TerminerAvantTout(messages::PARTAGE_NON_RESERVE, FinDuTraitement::PartageNonReserve);
    }
    // Held through the other one; a missing version folder is made at the end.
    if (racine) journal_.PartageNonReserve(racine);
    absorbee(racine);
    absorbee(version);
    return true;
}

// An ending before anything was touched: the message, the window closed.
bool Frm_MAJ::TerminerAvantTout(std::string_view message, FinDuTraitement fin) {
    fin_ = fin;
    fenetres_.Message(GenreMessage::Critique, std::string(message), std::string(messages::TITRE));
    fenetres_.FermerFenetre();
    return false;
}

// Opens base i; on the first base a refused default login brings up the login
// dialog until the base opens or the operator cancels. False: the run ended.
bool Frm_MAJ::OuvrirBase(int i) {
    auto ouvrir = [&]() -> Erreur {
        auto base = Appeler(MyClient, [&](dba::CClient& c) {
            return c.OpenDatabase(std::string(constantes::APPLICATION), W_Bases(i));
        });
        MyDatabase = base.ok() ? *base : nullptr;
        journal_.BaseOuverte(i, base.erreur());
        return base.erreur();
    };

    Erreur ouverture = ouvrir();

    if (i == 1 && (ouverture == dba::DBA_E_OPEN_DENIED || ouverture == dba::DBA_E_LOGIN_DENIED)) {
        auto nom = GetUser();
        if (nom.ok()) variable_.G_Utilisateur = *nom;
        journal_.IdentificationDemandee(i, variable_.G_Utilisateur, nom.erreur());
        variable_.G_Annule = false;
        fenetres_.TraiterEvenements();
        fenetres_.PointeurEcran(Pointeur::Defaut);
        fenetres_.ActiverFenetre(true);
        for (;;) {
            Frm_Connexion dialogue(variable_);
            dialogue.Show(fenetres_);
            if (variable_.G_Annule) {
                journal_.IdentificationAnnulee(i);
                fin_ = FinDuTraitement::Interrompu;
                fenetres_.Message(GenreMessage::Critique, std::string(messages::CONNEXION_ANNULEE),
                                  std::string(messages::TITRE));
                absorbee(Desinitialisation());
                fenetres_.FermerFenetre();
                return false;
            }
            Erreur connexion = Initialisation2();
            ouverture = ouvrir();
            if (!connexion.echec() && !ouverture.echec()) break;
        }
    }

    if (ouverture == dba::DBA_E_OPEN_DENIED) {
        journal_.OuvertureRefusee(i, ouverture);
        TerminerTot(messages::OuvertureImpossible(W_Bases(i)));
        return false;
    }
    // Any other outcome goes on: after a failed open, the requests that
    // follow fail since no base is open.
    return true;
}

Resultat<std::shared_ptr<dba::CDynArray>> Frm_MAJ::DemanderQui() {
    auto requete = Appeler(W_Params, [](dba::CDynArray& p) -> Resultat<std::string> {
        absorbee(p.DefinirTexte(""));
        absorbee(p.DefinirChamp(1, "P"));
        absorbee(p.DefinirChamp(2, "QUI"));
        return p.Texte();
    });
    if (!requete.ok()) return requete.erreur();
    return Appeler(MyDatabase, [&](dba::CDatabase& base) { return base.Execute(*requete, "", W_Statut); });
}

// Finds the folder of base i: from the server, asked twice, or else from the
// operator. False: the operator gave nothing and the run ended.
bool Frm_MAJ::ResoudreChemin(int i) {
    auto demander = [&](SourceDossier laquelle) -> std::string {
        auto resultat = DemanderQui();
        // A failed request has an empty result, never the previous base's.
        W_Resultat = resultat.ok() ? *resultat : nullptr;
        auto champ = Appeler(W_Resultat, [](dba::CDynArray& r) { return r.Champ(1); });
        if (champ.ok() && !champ->empty()) {
            journal_.DossierObtenu(i, *champ, laquelle);
            return *champ;
        }
        const Erreur echec = !resultat.ok() ? resultat.erreur() : champ.erreur();
        journal_.DossierNonDonne(i, laquelle, echec);
        return {};
    };

    std::string dossier = demander(SourceDossier::PremiereDemande);
    if (dossier.empty()) dossier = demander(SourceDossier::DeuxiemeDemande);
    if (!dossier.empty()) {
        W_Chemin = dossier;
        return true;
    }

    W_Lecteur = systeme_.NormaliserDossier(
        fenetres_.InputBox(messages::SaisieChemin(W_Bases(i)), std::string(messages::TITRE_PROGRAMME)));
    if (W_Lecteur.empty()) {
        journal_.AucunDossier(i);
        TerminerTot(messages::CHEMIN_ABSENT);
        return false;
    }
    journal_.DossierObtenu(i, W_Lecteur, SourceDossier::Operateur);
    W_Chemin = W_Lecteur;
    return true;
}

// The early endings that follow the progress window's own pointer.
void Frm_MAJ::TerminerTot(std::string_view message) {
    fin_ = FinDuTraitement::Interrompu;
    fenetres_.Message(GenreMessage::Critique, std::string(message), std::string(messages::TITRE));
    fenetres_.TraiterEvenements();
    fenetres_.PointeurFenetre(Pointeur::Defaut);
    fenetres_.ActiverFenetre(true);
    absorbee(Desinitialisation());
    fenetres_.FermerFenetre();
}

}  // namespace maj
