/*
 * Implements the scripted operator's side of the window interface. Each call appends a line to the
 * shared journal, so a test can compare the sequence of window operations with an expected one.
 * Input boxes and the login dialog take their answers from front of the queues the test fills. An
 * empty queue fails the test and answers as Cancel, so the run ends.
 */
#include "support/operateur_scripte.h"

#include <gtest/gtest.h>

#include "ui/frm_connexion.h"

namespace maj::test {
namespace {
// Only Sablier prints "sablier"; every other pointer prints "defaut".
const char* Nom(Pointeur pointeur) { return pointeur == Pointeur::Sablier ? "sablier" : "defaut"; }
}  // namespace

void OperateurScripte::PointeurEcran(Pointeur pointeur) {
    journal_.Noter(std::string("ecran ") + Nom(pointeur));
}

void OperateurScripte::PointeurFenetre(Pointeur pointeur) {
    journal_.Noter(std::string("fenetre pointeur ") + Nom(pointeur));
}

void OperateurScripte::ActiverFenetre(bool active) {
    journal_.Noter(active ? "fenetre activee" : "fenetre desactivee");
}

void OperateurScripte::TraiterEvenements() {
    // The count grows even when journaling of events is turned off.
    ++evenementsTraites;
    if (noterEvenements) journal_.Noter("evenements");
}

void OperateurScripte::Message(GenreMessage genre, const std::string& texte, const std::string& titre) {
    journal_.Noter(std::string(genre == GenreMessage::Critique ? "critique" : "information") + " [" + titre +
                   "] " + texte);
    // The hook runs after the message is journaled and before the call returns, the point where a
    // real box would wait for the operator.
    if (pendantMessage) pendantMessage(texte);
}

std::string OperateurScripte::InputBox(const std::string& invite, const std::string& titre) {
    journal_.Noter("saisie [" + titre + "] " + invite);
    // Empty text is the answer after the failure is reported.
    if (reponsesSaisie.empty()) {
        ADD_FAILURE() << "unexpected input box: " << invite;
        return "";
    }
    std::string reponse = reponsesSaisie.front();
    reponsesSaisie.pop_front();
    return reponse;
}

void OperateurScripte::AfficherModal(Frm_Connexion& dialogue) {
    // The dialog's state is journaled before the scripted answer changes it: its fields, and the
    // selection as start+length.
    journal_.Noter("connexion utilisateur='" + dialogue.Txt_Utilisateur.Text + "' selection=" +
                   std::to_string(dialogue.Txt_Utilisateur.SelStart) + "+" +
                   std::to_string(dialogue.Txt_Utilisateur.SelLength) + " motpasse='" +
                   dialogue.Txt_MotPasse.Text + "'");
    if (reponsesConnexion.empty()) {
        ADD_FAILURE() << "unexpected login dialog";
        // Clicking Cancel lets the dialog run its own cancel handling instead of returning with
        // nothing chosen.
        dialogue.Cmd_Annuler_Click();
        return;
    }
    ReponseConnexion reponse = reponsesConnexion.front();
    reponsesConnexion.pop_front();
    // Without a name in the answer, the name the program put in the field is kept.
    if (reponse.utilisateur) dialogue.Txt_Utilisateur.Text = *reponse.utilisateur;
    dialogue.Txt_MotPasse.Text = reponse.motPasse;
    switch (reponse.bouton) {
        case ReponseConnexion::Bouton::Ok: dialogue.Cmd_Ok_Click(); break;
        case ReponseConnexion::Bouton::Annuler: dialogue.Cmd_Annuler_Click(); break;
        // No button is clicked: the dialog is left as closed by its window box.
        case ReponseConnexion::Bouton::CaseFermeture: break;
    }
}

void OperateurScripte::FermerFenetre() { journal_.Noter("fermer"); }

void OperateurScripte::Progression(const Avancement& avancement) {
    // The line holds the bar position and then the status text.
    if (noterAvancement)
        journal_.Noter("avancement " + std::to_string(PositionAvancement(avancement)) + " " +
                       TexteAvancement(avancement));
}

}  // namespace maj::test
