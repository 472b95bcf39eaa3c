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

// The lines of an outcome list: fields 1 to its count, each followed by CR LF.
std::string LignesDe(const std::shared_ptr<dba::CDynArray>& liste) {
    std::string lignes;
    auto nombre = Appeler(liste, [](dba::CDynArray& l) { return l.DCount(); });
    if (!nombre.ok()) return lignes;  // absorbed: the list contributes no lines
    for (int k = 1; k <= *nombre; ++k)
        lignes.append(liste->Champ(k).valeur_ou("")).append(CRLF);
    return lignes;
}

}  // namespace

void Frm_MAJ::TraitementMAJ() {
    {
        auto programme = systeme_.DossierProgramme();
        Noter(Gravite::Information,
              "Début de la mise à jour " + std::string(constantes::NUM_MAJ) + " : programme " +
                  (programme.ok() ? Cite(*programme) + ", paquet " +
                                        Cite(systeme_.Joindre(*programme, constantes::DOSSIER_INSTALLMAJ))
                                  : "inconnu (" + Decrire(programme.erreur()) + ")") +
                  ", partage " + Cite(constantes::PARTAGE));
    }

    // One run at a time on a share: a second one ends before touching
    // anything, the component included. A share that cannot be reserved for
    // another reason (unreachable) is left to the steps that reach it.
    if (const Erreur reservation = systeme_.ReserverPartage(); reservation == ERR_PARTAGE_OCCUPE) {
        Noter(Gravite::Echec, "Fin anticipée : une autre mise à jour travaille sur ce partage ; "
                              "rien n'a été touché");
        fenetres_.Message(GenreMessage::Critique, std::string(messages::PARTAGE_OCCUPE),
                          std::string(messages::TITRE));
        fenetres_.FermerFenetre();
        fin_ = FinDuTraitement::PartageOccupe;
        return;
    } else {
        if (reservation) Noter(Gravite::Avertissement, "Partage non réservé : " + Decrire(reservation));
        absorbee(reservation);
    }

    auto W_ListeMaj = NouveauDynArray();
    auto W_ListeNonMaj = NouveauDynArray();
    bool W_Erreur = false;
    int nombreMaj = 0;
    int nombreNonMaj = 0;
    auto nonMiseAJour = [&](const std::string& base) {
        ++nombreNonMaj;
        absorbee(Appeler(W_ListeNonMaj, [&](dba::CDynArray& l) -> Erreur {
            auto n = l.DCount();
            if (!n.ok()) return n.erreur();
            return l.DefinirChamp(*n + 1, messages::LigneNonMaj(base));
        }));
        W_Erreur = true;
    };
    auto listeur = systeme_.CreerListeur();
    variable_.G_Fso = listeur.ok() ? std::shared_ptr<ListeurDossiers>(std::move(*listeur)) : nullptr;
    if (!listeur.ok())
        Noter(Gravite::Avertissement, "Liste des dossiers impossible : " + Decrire(listeur.erreur()) +
                                          " ; aucun fichier ne sera copié");

    fenetres_.PointeurEcran(Pointeur::Sablier);
    fenetres_.ActiverFenetre(false);

    absorbee(Initialisation());
    W_Params = NouveauDynArray();
    absorbee(Recup_Base());

    int i = 1;
    do {
        positionEnCours_ = i;
        if (!OuvrirBase(i)) return;
        if (!ResoudreChemin(i)) return;
        W_Lecteur = PremierCaractere(W_Chemin);

        absorbee(CopieInstallMAJ(W_Chemin));
        const Erreur demande = ExecutionMAJ();
        Noter(demande ? Gravite::Avertissement : Gravite::Information,
              BaseEnCours() + (demande ? "demande de mise à jour en échec : " + Decrire(demande)
                                       : std::string("demande de mise à jour acceptée par le serveur")));
        absorbee(demande);
        absorbee(GestionMAJ());

        Noter(variable_.G_MajOk ? Gravite::Information : Gravite::Avertissement,
              BaseEnCours() + (variable_.G_MajOk ? "mise à jour" : "non mise à jour"));
        if (variable_.G_MajOk) {
            ++nombreMaj;
            absorbee(Appeler(W_ListeMaj, [&](dba::CDynArray& l) {
                return l.DefinirChamp(i, messages::LigneMaj(W_Bases(i)));
            }));
        } else {
            nonMiseAJour(W_Bases(i));
        }

        MyDatabase.reset();
        absorbee(Appeler(MyClient, [](dba::CClient& c) { return c.Close(); }));
        absorbee(Initialisation2());
        ++i;
    } while (i <= constantes::NOMBRE_BASES && !W_Bases(i).empty());
    positionEnCours_ = 0;
    // The connection made after the last base is the last one: the password
    // goes now, not after the summary, which may wait for the operator a long time.
    Oublier(variable_.G_MotPasse);

    // A listed base that the cycle did not reach, after an empty entry or
    // after the 30th line, is a base not updated.
    for (int j = i; j <= constantes::NOMBRE_BASES; ++j)
        if (!W_Bases(j).empty()) {
            Noter(Gravite::Avertissement, "Base " + std::to_string(j) + " " + Cite(W_Bases(j)) +
                                              " : non traitée, après l'entrée vide de la position " +
                                              std::to_string(i) + " ; non mise à jour");
            nonMiseAJour(W_Bases(j));
        }
    for (const std::string& base : W_BasesSuivantes) {
        Noter(Gravite::Avertissement,
              "Base " + Cite(base) + " : non traitée, au-delà de la " +
                  std::to_string(constantes::NOMBRE_BASES) + "e ligne de la liste ; non mise à jour");
        nonMiseAJour(base);
    }
    Noter(W_Erreur ? Gravite::Avertissement : Gravite::Information,
          "Synthèse : " + std::to_string(nombreMaj) + " base(s) mise(s) à jour, " +
              std::to_string(nombreNonMaj) + " non mise(s) à jour");

    fenetres_.TraiterEvenements();
    fenetres_.PointeurEcran(Pointeur::Defaut);
    fenetres_.ActiverFenetre(true);

    if (!W_Erreur) {
        std::string texte = std::string(messages::SUCCES).append(CRLF).append(CRLF);
        texte.append(LignesDe(W_ListeMaj));
        fenetres_.Message(GenreMessage::Information, texte, std::string(messages::TITRE));
    } else {
        std::string texte = std::string(messages::ERREURS).append(CRLF).append(CRLF);
        texte.append(LignesDe(W_ListeMaj)).append(CRLF);
        texte.append(LignesDe(W_ListeNonMaj)).append(CRLF);
        texte.append(messages::CONTACTER);
        fenetres_.Message(GenreMessage::Critique, texte, std::string(messages::TITRE));
    }

    RafraichirVersion();

    absorbee(Desinitialisation());
    fenetres_.FermerFenetre();
    fin_ = W_Erreur ? FinDuTraitement::AvecErreurs : FinDuTraitement::ToutesAJour;
}

// Opens base i; on the first base a refused default login brings up the login
// dialog until the base opens or the operator cancels. False: the run ended.
bool Frm_MAJ::OuvrirBase(int i) {
    auto ouvrir = [&]() -> Erreur {
        auto base = Appeler(MyClient, [&](dba::CClient& c) {
            return c.OpenDatabase(std::string(constantes::APPLICATION), W_Bases(i));
        });
        MyDatabase = base.ok() ? *base : nullptr;
        Noter(base.ok() ? Gravite::Information : Gravite::Avertissement,
              BaseEnCours() + (base.ok() ? std::string("ouverte") : "ouverture en échec : " + Decrire(base.erreur())));
        return base.erreur();
    };

    Erreur ouverture = ouvrir();

    if (i == 1 && (ouverture == dba::DBA_E_OPEN_DENIED || ouverture == dba::DBA_E_LOGIN_DENIED)) {
        auto nom = GetUser();
        if (nom.ok()) variable_.G_Utilisateur = *nom;
        Noter(Gravite::Avertissement,
              BaseEnCours() + "identification demandée à l'opérateur, nom proposé " +
                  Cite(variable_.G_Utilisateur) +
                  (nom.ok() ? std::string() : " (nom du compte inconnu : " + Decrire(nom.erreur()) + ")"));
        variable_.G_Annule = false;
        fenetres_.TraiterEvenements();
        fenetres_.PointeurEcran(Pointeur::Defaut);
        fenetres_.ActiverFenetre(true);
        for (;;) {
            Frm_Connexion dialogue(variable_);
            dialogue.Show(fenetres_);
            if (variable_.G_Annule) {
                Noter(Gravite::Echec,
                      "Fin anticipée : " + BaseEnCours() + "identification annulée par l'opérateur");
                fenetres_.Message(GenreMessage::Critique, std::string(messages::CONNEXION_ANNULEE),
                                  std::string(messages::TITRE));
                absorbee(Desinitialisation());
                fenetres_.FermerFenetre();
                fin_ = FinDuTraitement::Interrompu;
                return false;
            }
            Erreur connexion = Initialisation2();
            ouverture = ouvrir();
            if (!connexion.echec() && !ouverture.echec()) break;
        }
    }

    if (ouverture == dba::DBA_E_OPEN_DENIED) {
        Noter(Gravite::Echec, "Fin anticipée : " + BaseEnCours() + "ouverture refusée (" + Decrire(ouverture) +
                                  ") ; les bases suivantes ne sont pas traitées");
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
    auto demander = [&](std::string_view laquelle) -> std::string {
        auto resultat = DemanderQui();
        // A failed request has an empty result, never the previous base's.
        W_Resultat = resultat.ok() ? *resultat : nullptr;
        auto champ = Appeler(W_Resultat, [](dba::CDynArray& r) { return r.Champ(1); });
        if (champ.ok() && !champ->empty()) {
            Noter(Gravite::Information,
                  BaseEnCours() + "dossier " + Cite(*champ) + " donné par le serveur (" + std::string(laquelle) + ")");
            return *champ;
        }
        const Erreur echec = !resultat.ok() ? resultat.erreur() : champ.erreur();
        Noter(Gravite::Avertissement, BaseEnCours() + "pas de dossier à la " + std::string(laquelle) + " : " +
                                          (echec ? Decrire(echec) : std::string("réponse vide")));
        return {};
    };

    std::string dossier = demander("première demande");
    if (dossier.empty()) dossier = demander("deuxième demande");
    if (!dossier.empty()) {
        W_Chemin = dossier;
        return true;
    }

    W_Lecteur = systeme_.DossierSaisi(
        fenetres_.InputBox(messages::SaisieChemin(W_Bases(i)), std::string(messages::TITRE_PROGRAMME)));
    if (W_Lecteur.empty()) {
        Noter(Gravite::Echec, "Fin anticipée : " + BaseEnCours() +
                                  "aucun dossier, ni du serveur ni de l'opérateur ; les bases suivantes "
                                  "ne sont pas traitées");
        TerminerTot(messages::CHEMIN_ABSENT);
        return false;
    }
    Noter(Gravite::Information, BaseEnCours() + "dossier " + Cite(W_Lecteur) + " saisi par l'opérateur");
    W_Chemin = W_Lecteur;
    return true;
}

// The early endings that follow the progress window's own pointer.
void Frm_MAJ::TerminerTot(std::string_view message) {
    fenetres_.Message(GenreMessage::Critique, std::string(message), std::string(messages::TITRE));
    fenetres_.TraiterEvenements();
    fenetres_.PointeurFenetre(Pointeur::Defaut);
    fenetres_.ActiverFenetre(true);
    absorbee(Desinitialisation());
    fenetres_.FermerFenetre();
    fin_ = FinDuTraitement::Interrompu;
}

}  // namespace maj
