// Every operation of the component made to fail in turn, at each of its calls
// in a run of three bases and at all of them, with each error number the run
// tests by name and with numbers it does not know. The run must end as
// prescribed for that failure: the summary naming exactly the bases whose
// marker was read, or the early ending the failure leads to, the version file
// refreshed only after a summary, the connection torn down and the window
// closed last.
//
// The expected ending comes from the model of the run's rules
// (modele_pannes.h), not from the run's code.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fiabilite/composant_pannes.h"
#include "fiabilite/modele_pannes.h"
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

// The run of bases A, B, C as its rules prescribe it when `panne` strikes:
// the fault counts the calls of its operation over the whole run.
Prevu ModeleDeLaPanne(const PanneComposant& panne) {
    std::map<O, int> appels;
    auto echoue = [&](O operation, const std::string&) {
        if (operation != panne.operation) return false;
        const int n = ++appels[operation];
        return panne.occurrence == 0 || panne.occurrence == n;
    };
    return Modele(Noms, {echoue, panne.erreur}, {.dialoguesAcceptes = DialoguesAcceptes, .dossierSaisi = true});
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

    const Prevu prevu = ModeleDeLaPanne(panne);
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
