/*
 * Predicts what a run over the listed bases should end with when one component operation fails.
 * The prediction covers the ending, the journal message, the bases updated, and how many login
 * dialogs and folder entries the operator faced. Modele replays, in order, the calls it expects
 * the program to make and asks the fault description at each one whether it fails. The sequence of
 * echoue calls is therefore part of the prediction, not only which operations appear. NomOperation
 * gives each operation a printable name.
 */
#include "fiabilite/modele_pannes.h"

#include <map>

#include "dba/composant.h"
#include "run/messages.h"

namespace maj::test {

using dba::DBA_E_LOGIN_DENIED;
using dba::DBA_E_OPEN_DENIED;
using O = OperationComposant;

std::string_view NomOperation(OperationComposant operation) {
    switch (operation) {
        case OperationComposant::CreerClient: return "CreerClient";
        case OperationComposant::Connect: return "Connect";
        case OperationComposant::Close: return "Close";
        case OperationComposant::OpenDatabase: return "OpenDatabase";
        case OperationComposant::Qui: return "Qui";
        case OperationComposant::LanceMajCd: return "LanceMajCd";
        case OperationComposant::OpenFile: return "OpenFile";
        case OperationComposant::Read: return "Read";
        case OperationComposant::CreerDynArray: return "CreerDynArray";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

Prevu Modele(const std::vector<std::string>& bases, const PanneModele& panne, const Operateur& operateur) {
    const Erreur E = panne.erreur;
    // The base defaults to empty for calls that are not tied to a base.
    auto echoue = [&](O operation, const std::string& base = {}) { return panne.echoue(operation, base); };
    Prevu prevu;

    bool client = false;
    Erreur connexion = Succes;
    // Returns true only when both the client is created and Connect succeeds. A refused Connect
    // leaves its error in connexion, so later opens return it, as ClientAPannes does.
    auto connecter = [&]() -> bool {
        client = !echoue(O::CreerClient);
        if (!client) return false;
        connexion = echoue(O::Connect) ? E : Succes;
        return !connexion;
    };
    auto fermer = [&] {
        if (client) (void)echoue(O::Close);
    };
    // Without a client the open yields ERR_OBJET_ABSENT. An OpenDatabase fault is checked before a
    // stored refusal, in the same order as the client wrapper.
    auto ouvrir = [&](const std::string& base) -> Erreur {
        if (!client) return ERR_OBJET_ABSENT;
        if (echoue(O::OpenDatabase, base)) return E;
        return connexion;
    };
    // An interrupted run reports no base as updated, even ones already processed.
    auto finTot = [&](std::string message) {
        prevu.fin = FinDuTraitement::Interrompu;
        prevu.message = "critique [Message TARMELDON] " + message;
        prevu.misesAJour.clear();
        return prevu;
    };

    // Before the loop come two list arrays, then a connection, then the parameter array.
    const bool listeMaj = !echoue(O::CreerDynArray);
    const bool listeNonMaj = !echoue(O::CreerDynArray);
    (void)connecter();
    const bool params = !echoue(O::CreerDynArray);

    std::map<int, std::string> lignesMaj;
    std::vector<std::string> lignesNonMaj;
    for (int i = 1; i <= static_cast<int>(bases.size()); ++i) {
        const std::string& base = bases[i - 1];
        Erreur ouverture = ouvrir(base);
        // Only the first base triggers login dialogs. With dialoguesAcceptes 1 and Connect failing
        // every time, dialog 1 is accepted and its reconnect fails; dialog 2 exceeds the limit, so
        // the run ends as cancelled.
        if (i == 1 && (ouverture == DBA_E_OPEN_DENIED || ouverture == DBA_E_LOGIN_DENIED)) {
            for (;;) {
                if (++prevu.dialogues > operateur.dialoguesAcceptes)
                    return finTot(std::string(messages::CONNEXION_ANNULEE));
                const bool connecte = connecter();
                ouverture = ouvrir(base);
                if (connecte && !ouverture) break;
            }
        }
        // A denied open on any base, once the dialogs are done, ends the whole run.
        if (ouverture == DBA_E_OPEN_DENIED) return finTot(messages::OuvertureImpossible(base));
        const bool ouverte = !ouverture;

        auto qui = [&] { return params && ouverte && !echoue(O::Qui, base); };
        // QUI is tried a second time only if the first try fails; when both fail the operator is
        // asked for the folder, and without an answer the run stops.
        if (!qui() && !qui()) {
            ++prevu.saisies;
            prevu.baseSaisie = base;
            if (!operateur.dossierSaisi) return finTot(std::string(messages::CHEMIN_ABSENT));
        }

        bool lancee = false;
        // The launch array is created whether or not the base opened, but LanceMajCd is asked only
        // for an open base.
        if (!echoue(O::CreerDynArray) && ouverte) lancee = !echoue(O::LanceMajCd, base);
        bool majOk = false;
        // A base counts as updated only when the file opens, is read, and the launch succeeded.
        if (ouverte && !echoue(O::OpenFile, base)) majOk = !echoue(O::Read, base) && lancee;

        if (majOk) {
            prevu.misesAJour.push_back(base);
            if (listeMaj) lignesMaj[i] = messages::LigneMaj(base);
        } else if (listeNonMaj) {
            lignesNonMaj.push_back(messages::LigneNonMaj(base));
        }
        // Once a failure sets AvecErreurs, nothing in the loop resets it.
        if (!majOk) prevu.fin = FinDuTraitement::AvecErreurs;
        // Every base ends with a close and a reconnect, the last one included.
        fermer();
        (void)connecter();
    }

    std::string maj;
    if (!lignesMaj.empty())
        for (int k = 1; k <= lignesMaj.rbegin()->first; ++k) maj += (lignesMaj.count(k) ? lignesMaj[k] : "") + "\r\n";
    if (prevu.fin == FinDuTraitement::AvecErreurs) {
        std::string nonMaj;
        for (const auto& ligne : lignesNonMaj) nonMaj += ligne + "\r\n";
        prevu.message = "critique [Message TARMELDON] " + std::string(messages::ERREURS) + "\r\n\r\n" + maj +
                        "\r\n" + nonMaj + "\r\n" + std::string(messages::CONTACTER);
    } else {
        // Also reached with an empty base list, giving a success message with no base lines.
        prevu.fin = FinDuTraitement::ToutesAJour;
        prevu.message = "information [Message TARMELDON] " + std::string(messages::SUCCES) + "\r\n\r\n" + maj;
    }
    return prevu;
}

}  // namespace maj::test
