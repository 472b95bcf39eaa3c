// Every operation of the component made to fail in turn, at each of its calls
// in a run of three bases and at all of them, with each error number the run
// tests by name and with numbers it does not know. The run must end as
// prescribed for that failure: the summary naming exactly the bases whose
// marker was read, or the early ending the failure leads to, the version file
// refreshed only after a summary, the connection torn down and the window
// closed last.
//
// The expected ending comes from a model of the run written from its rules
// (which step a failed call spoils, which error numbers open the login
// dialog or end the run), not from the run's code.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fiabilite/composant_pannes.h"
#include "run/banc_traitement.h"
#include "run/messages.h"

namespace maj::test {
namespace {

using dba::DBA_E_LOGIN_DENIED;
using dba::DBA_E_OPEN_DENIED;
using dba::DBA_E_RECORD_MISSING;
using O = OperationComposant;

const std::vector<std::string> Noms{"A", "B", "C"};
constexpr const char* DossierSaisi = "/saisi";
constexpr const char* VersionAvant = "V1\r\n";
// The operator answers the login dialog with the default login this many
// times, then cancels it: a login refused for ever ends the run.
constexpr int DialoguesAcceptes = 3;

struct Prevu {
    FinDuTraitement fin = FinDuTraitement::NonTermine;
    std::string message;  // as the journal has it
    int dialogues = 0;
    int saisies = 0;
};

// The run of bases A, B, C as its rules prescribe it when `panne` strikes.
Prevu Modele(const PanneComposant& panne) {
    std::map<O, int> appels;
    auto echoue = [&](O operation) {
        if (operation != panne.operation) return false;
        const int n = ++appels[operation];
        return panne.occurrence == 0 || panne.occurrence == n;
    };
    const Erreur E = panne.erreur;
    Prevu prevu;

    bool client = false;
    Erreur connexion = Succes;
    auto connecter = [&]() -> bool {
        client = !echoue(O::CreerClient);
        if (!client) return false;
        connexion = echoue(O::Connect) ? E : Succes;
        return !connexion;
    };
    auto fermer = [&] {
        if (client) (void)echoue(O::Close);
    };
    auto ouvrir = [&]() -> Erreur {
        if (!client) return ERR_OBJET_ABSENT;
        if (echoue(O::OpenDatabase)) return E;
        return connexion;
    };
    auto finTot = [&](std::string message) {
        prevu.fin = FinDuTraitement::Interrompu;
        prevu.message = "critique [Message TARMELDON] " + message;
        return prevu;
    };

    const bool listeMaj = !echoue(O::CreerDynArray);
    const bool listeNonMaj = !echoue(O::CreerDynArray);
    (void)connecter();
    const bool params = !echoue(O::CreerDynArray);

    std::map<int, std::string> lignesMaj;
    std::vector<std::string> lignesNonMaj;
    for (int i = 1; i <= 3; ++i) {
        const std::string& base = Noms[i - 1];
        Erreur ouverture = ouvrir();
        if (i == 1 && (ouverture == DBA_E_OPEN_DENIED || ouverture == DBA_E_LOGIN_DENIED)) {
            for (;;) {
                if (++prevu.dialogues > DialoguesAcceptes)
                    return finTot(std::string(messages::CONNEXION_ANNULEE));
                const bool connecte = connecter();
                ouverture = ouvrir();
                if (connecte && !ouverture) break;
            }
        }
        if (ouverture == DBA_E_OPEN_DENIED) return finTot(messages::OuvertureImpossible(base));
        const bool ouverte = !ouverture;

        auto qui = [&] { return params && ouverte && !echoue(O::Qui); };
        if (!qui() && !qui()) ++prevu.saisies;

        bool lancee = false;
        if (!echoue(O::CreerDynArray) && ouverte) lancee = !echoue(O::LanceMajCd);
        bool majOk = false;
        if (ouverte && !echoue(O::OpenFile)) majOk = !echoue(O::Read) && lancee;

        if (majOk) {
            if (listeMaj) lignesMaj[i] = messages::LigneMaj(base);
        } else if (listeNonMaj) {
            lignesNonMaj.push_back(messages::LigneNonMaj(base));
        }
        if (!majOk) prevu.fin = FinDuTraitement::AvecErreurs;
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
        prevu.fin = FinDuTraitement::ToutesAJour;
        prevu.message = "information [Message TARMELDON] " + std::string(messages::SUCCES) + "\r\n\r\n" + maj;
    }
    return prevu;
}

// How many times each operation is called by a run of three bases where
// nothing fails.
const std::map<O, int> AppelsSansPanne{
    {O::CreerClient, 4}, {O::Connect, 4}, {O::Close, 4},  {O::OpenDatabase, 3}, {O::Qui, 3},
    {O::LanceMajCd, 3},  {O::OpenFile, 3}, {O::Read, 3}, {O::CreerDynArray, 6},
};

const std::vector<Erreur> Erreurs{DBA_E_OPEN_DENIED, DBA_E_LOGIN_DENIED, DBA_E_RECORD_MISSING,
                                  Erreur{0x80004005}, Erreur{0xFFFFFFFF}};

std::vector<PanneComposant> Pannes() {
    std::vector<PanneComposant> pannes;
    for (const auto& [operation, nombre] : AppelsSansPanne)
        for (int occurrence = 0; occurrence <= nombre; ++occurrence)
            for (Erreur erreur : Erreurs) pannes.push_back({operation, occurrence, erreur});
    return pannes;
}

std::string NomPanne(const ::testing::TestParamInfo<PanneComposant>& cas) {
    char numero[16];
    std::snprintf(numero, sizeof numero, "%08X", cas.param.erreur.numero);
    return std::string(NomOperation(cas.param.operation)) + "_" +
           (cas.param.occurrence ? "appel" + std::to_string(cas.param.occurrence) : std::string("toujours")) +
           "_" + numero;
}

class PannesComposant : public BancTraitement, public ::testing::WithParamInterface<PanneComposant> {
protected:
    PannesComposant() {
        // The marker exists only where the update request went through.
        composant.execution = [this](const std::string& base, const std::vector<std::string>& champs) {
            if (champs.size() == 2 && champs[1].rfind("LANCEMAJCD ", 0) == 0) lancees_.insert(base);
            return Succes;
        };
        composant.lectureMarqueur = [this](const std::string& base) {
            return lancees_.count(base) ? Succes : DBA_E_RECORD_MISSING;
        };
        for (int k = 0; k < DialoguesAcceptes; ++k)
            operateur.reponsesConnexion.push_back({ReponseConnexion::Bouton::Ok, "ADM", ""});
        operateur.reponsesConnexion.push_back({ReponseConnexion::Bouton::Annuler, std::nullopt, ""});
        for (int k = 0; k < 3; ++k) operateur.reponsesSaisie.push_back(DossierSaisi);
        operateur.noterEvenements = false;
    }
    std::set<std::string> lancees_;
};

TEST_P(PannesComposant, TheRunEndsAsPrescribedForTheFailure) {
    const PanneComposant panne = GetParam();
    Bases("A\r\nB\r\nC\r\n");
    EcrireVersion(VersionAvant);

    ComposantAPannes pannes(composant, panne);
    Frm_MAJ frm(systeme, pannes, operateur, variable);
    frm.Form_Load();

    const Prevu prevu = Modele(panne);
    EXPECT_GT(pannes.Frappes(), 0) << "the fault never struck";
    EXPECT_EQ(frm.Fin(), prevu.fin);
    const auto messages = journal.Filtrer({"information", "critique"});
    ASSERT_EQ(messages.size(), 1u) << "one message ends every run";
    EXPECT_EQ(messages[0], prevu.message);
    EXPECT_EQ(journal.Filtrer({"connexion "}).size(), static_cast<std::size_t>(prevu.dialogues));
    EXPECT_EQ(journal.Filtrer({"saisie "}).size(), static_cast<std::size_t>(prevu.saisies));
    EXPECT_EQ(journal.Filtrer({"fermer"}).size(), 1u);
    ASSERT_FALSE(journal.Lignes().empty());
    EXPECT_EQ(journal.Lignes().back(), "fermer");
    EXPECT_EQ(Version(), prevu.fin == FinDuTraitement::Interrompu ? std::string(VersionAvant)
                                                                  : std::string("\r\n") + VersionAvant);
}

INSTANTIATE_TEST_SUITE_P(ChaqueAppel, PannesComposant, ::testing::ValuesIn(Pannes()), NomPanne);

}  // namespace
}  // namespace maj::test
