// Each operation of the component failing through COM, with the stand-in's
// fault switches: the real program under Wine, unattended, against the
// stand-in registered as a COM server, each operation failing at its first
// call on its target and at every one, with each error number the run tests
// by name, a number of the component's own and one the run does not know.
// The run must end as the model of the run's rules (fiabilite/modele_pannes.h)
// prescribes, the same model the core's fault suite checks against, with
// nobody to answer the login dialog or the folder prompt.

#include <optional>

#include "composant_dba/disposition.h"
#include "dba/composant.h"
#include "e2e/terrain.h"
#include "fiabilite/modele_pannes.h"
#include "run/messages.h"

namespace maj::test {
namespace {

using composant_dba::Operation;
using O = OperationComposant;

struct CasPanne {
    O operation;
    std::string cible;            // a base, or the user for Connect
    std::optional<int> fois;      // nothing: every time
    std::optional<Erreur> erreur;  // nothing: "QUI" answers with no folder
};

void PrintTo(const CasPanne& cas, std::ostream* flux) { *flux << NomOperation(cas.operation) << " " << cas.cible; }

Operation OperationDuRemplacant(O operation) {
    switch (operation) {
        case O::Connect: return Operation::Connect;
        case O::OpenDatabase: return Operation::OpenDatabase;
        case O::Qui: return Operation::QUI;
        case O::LanceMajCd: return Operation::LANCEMAJCD;
        case O::OpenFile: return Operation::OpenFile;
        case O::Read: return Operation::Read;
        default: break;
    }
    ADD_FAILURE() << "the stand-in has no switch for " << NomOperation(operation);
    return Operation::Execute;
}

const std::vector<Erreur> Erreurs{dba::DBA_E_OPEN_DENIED, dba::DBA_E_LOGIN_DENIED, dba::DBA_E_RECORD_MISSING,
                                  Erreur{0x80004005}};

std::vector<CasPanne> Cas() {
    const std::vector<std::pair<O, std::string>> cibles{
        {O::Connect, "ADM"},        {O::OpenDatabase, "Base Une"}, {O::OpenDatabase, "BASE2"}, {O::Qui, "BASE2"},
        {O::LanceMajCd, "BASE2"}, {O::OpenFile, "BASE2"},        {O::Read, "BASE2"},
    };
    std::vector<CasPanne> cas;
    for (const auto& [operation, cible] : cibles)
        for (const std::optional<int> fois : {std::optional<int>(1), std::optional<int>()})
            for (const Erreur erreur : Erreurs) cas.push_back({operation, cible, fois, erreur});
    for (const std::optional<int> fois : {std::optional<int>(1), std::optional<int>()})
        cas.push_back({O::Qui, "BASE2", fois, std::nullopt});
    return cas;
}

std::string NomCas(const ::testing::TestParamInfo<CasPanne>& info) {
    const CasPanne& cas = info.param;
    std::string nom = std::string(NomOperation(cas.operation)) + "_";
    for (const char c : cas.cible) nom += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    nom += cas.fois ? "_unefois_" : "_toujours_";
    if (cas.erreur) {
        char numero[16];
        std::snprintf(numero, sizeof numero, "%08X", cas.erreur->numero);
        nom += numero;
    } else {
        nom += "vide";
    }
    return nom;
}

// CR LF as LF, as an unattended run writes its texts.
std::string SansCr(const std::string& texte) {
    std::string flux;
    for (std::size_t k = 0; k < texte.size(); ++k) {
        if (texte.compare(k, 2, "\r\n") == 0) ++k;
        flux += texte[k];
    }
    return flux;
}

// The model's message as an unattended run writes it on its error stream.
std::string PourLeFlux(const std::string& message) {
    std::string genre, texte;
    for (const auto& [prefixe, enTete] : {std::pair<std::string, std::string>{"critique [Message TARMELDON] ", "erreur"},
                                          {"information [Message TARMELDON] ", "information"}})
        if (message.starts_with(prefixe)) {
            genre = enTete;
            texte = message.substr(prefixe.size());
        }
    std::string flux = "Message TARMELDON [" + genre + "]\n" + SansCr(texte);
    if (flux.back() != '\n') flux += '\n';
    return flux;
}

class PannesCom : public Terrain, public ::testing::WithParamInterface<CasPanne> {};

TEST_P(PannesCom, TheRunEndsAsTheRulesPrescribe) {
    const CasPanne& cas = GetParam();
    Changer([&](composant_dba::Contenu& c) {
        c.pannes.push_back({OperationDuRemplacant(cas.operation), cas.cible, cas.erreur, cas.fois});
    });

    // The switch strikes its operation on its target (Connect: the one user),
    // `fois` times from the first.
    int frappes = 0;
    auto echoue = [&](O operation, const std::string& base) {
        if (operation != cas.operation || (operation != O::Connect && base != cas.cible)) return false;
        if (cas.fois && frappes >= *cas.fois) return false;
        ++frappes;
        return true;
    };
    const Prevu prevu = Modele(NomsBases(), {echoue, cas.erreur.value_or(Succes)}, {});

    std::string attendu;
    if (prevu.dialogues > 0) attendu += "Identification (sans opérateur : annulé)\n";
    if (prevu.saisies > 0)
        attendu += "MajServeur [information]\n" + SansCr(messages::SaisieChemin(prevu.baseSaisie)) +
                   "\n(sans opérateur : annulé)\n";
    attendu += PourLeFlux(prevu.message);

    const IssueProgramme issue = LancerSansOperateur();
    EXPECT_FALSE(issue.delaiDepasse);
    EXPECT_EQ(issue.erreurs, attendu);
    EXPECT_EQ(issue.statut, CodeSortie(prevu.fin));
    EXPECT_GT(frappes, 0) << "the model never met the fault";
    if (cas.fois) {
        EXPECT_TRUE(Magasin().pannes.empty()) << "the fault never struck";
    }
    for (const std::string& base : prevu.misesAJour) {
        EXPECT_TRUE(PaquetCopie(base)) << base;
        EXPECT_TRUE(AEnregistrement(base)) << base;
    }
    EXPECT_EQ(Version(), prevu.fin == FinDuTraitement::Interrompu ? std::string(VersionAvant)
                                                                  : std::string("\r\n") + VersionAvant);
}

INSTANTIATE_TEST_SUITE_P(ChaqueOperation, PannesCom, ::testing::ValuesIn(Cas()), NomCas);

}  // namespace
}  // namespace maj::test
