// Every file, folder and process operation of a run on the share and in the
// bases made to fail in turn through a system wrapper, with several error
// numbers: the run ends as prescribed for that failure, and no file that
// existed before it loses a byte (the base list, the package, the previous
// update files in the bases, the version file unless rewritten whole).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fiabilite/systeme_pannes.h"
#include "run/banc_traitement.h"
#include "run/messages.h"

namespace maj::test {
namespace {

namespace fs = std::filesystem;
using O = OperationSysteme;

enum class EtatVersion { Rafraichie, Inchangee, Absente };

struct CasSysteme {
    const char* nom;
    PanneSysteme panne;
    FinDuTraitement fin;
    std::vector<std::string> traitees;  // the bases the summary reports, in order
    std::set<std::string> nonMaj;
    EtatVersion version;
    enum class Depart { Complet, SansDossierVersion, SansFichierVersion } depart = Depart::Complet;
};

const std::string ListeBases = "A\r\nB\r\nC\r\n";
const std::string VersionAvant = "V1\r\nV2";
const std::string AncienneMaj = "ancienne mise à jour\r\n";
const std::vector<std::string> Toutes{"A", "B", "C"};
constexpr auto Maj = FinDuTraitement::ToutesAJour;
constexpr auto Erreurs = FinDuTraitement::AvecErreurs;
constexpr auto Interrompu = FinDuTraitement::Interrompu;

PanneSysteme P(O operation, std::string fin, int occurrence = 0) {
    return PanneSysteme{operation, std::move(fin), occurrence, Succes};
}

const std::vector<CasSysteme> Cas{
    {"ListeIllisible", P(O::OuvrirLecture, "BASES.TXT"), Interrompu, {}, {}, EtatVersion::Inchangee},
    {"ListeLueJusquAuDebut", P(O::Lire, "BASES.TXT", 1), Interrompu, {}, {}, EtatVersion::Inchangee},
    {"ListeLueJusquALaDeuxiemeLecture", P(O::Lire, "BASES.TXT", 2), Maj, {"A"}, {}, EtatVersion::Rafraichie},
    {"ListeLueJusquALaTroisiemeLecture", P(O::Lire, "BASES.TXT", 3), Maj, {"A", "B"}, {}, EtatVersion::Rafraichie},
    {"ListeLueJusquALaFin", P(O::Lire, "BASES.TXT", 4), Maj, Toutes, {}, EtatVersion::Rafraichie},
    {"DossierVersionIntrouvable", P(O::Examiner, "TARMELDON"), Maj, Toutes, {}, EtatVersion::Rafraichie},
    {"DossierVersionNonCree", P(O::CreerDossier, "TARMELDON"), Maj, Toutes, {}, EtatVersion::Absente,
     CasSysteme::Depart::SansDossierVersion},
    {"VersionNonVerifiee", P(O::OuvrirLecture, "VERSION.txt", 1), Maj, Toutes, {}, EtatVersion::Rafraichie},
    {"VersionNonOuverte", P(O::OuvrirLecture, "VERSION.txt", 2), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"VersionSansLongueur", P(O::Longueur, "VERSION.txt"), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"VersionLueJusquAuDebut", P(O::Lire, "VERSION.txt", 1), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"VersionLueEnPartie", P(O::Lire, "VERSION.txt", 2), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"VersionLueJusquALaFin", P(O::Lire, "VERSION.txt", 4), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"VersionNonCreee", P(O::OuvrirAjoutEtFermer, "VERSION.txt"), Maj, Toutes, {}, EtatVersion::Absente,
     CasSysteme::Depart::SansFichierVersion},
    {"VersionNonRemplacee", P(O::RemplacerContenu, "VERSION.txt"), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"SansListeur", P(O::CreerListeur, ""), Erreurs, Toutes, {"A", "B", "C"}, EtatVersion::Rafraichie},
    {"PaquetNonListePourB", P(O::FichiersDuDossier, "INSTALLMAJ", 2), Erreurs, Toutes, {"B"},
     EtatVersion::Rafraichie},
    {"PremiereCopieNonLancee", P(O::Demarrer, "", 1), Erreurs, Toutes, {"A"}, EtatVersion::Rafraichie},
    {"DerniereCopieNonLancee", P(O::Demarrer, "", 6), Erreurs, Toutes, {"C"}, EtatVersion::Rafraichie},
    {"AucuneCopieLancee", P(O::Demarrer, ""), Erreurs, Toutes, {"A", "B", "C"}, EtatVersion::Rafraichie},
    {"DossierDuProgrammeInconnu", P(O::DossierProgramme, ""), Erreurs, Toutes, {"A", "B", "C"},
     EtatVersion::Rafraichie},
};

const std::vector<Erreur> NumerosSysteme{ERR_PERMISSION_REFUSEE, ERR_ES_PERIPHERIQUE, Erreur{0x80004005}};

struct CasEtErreur {
    CasSysteme cas;
    Erreur erreur;
};

std::vector<CasEtErreur> Combinaisons() {
    std::vector<CasEtErreur> tous;
    for (const auto& cas : Cas)
        for (Erreur erreur : NumerosSysteme) tous.push_back({cas, erreur});
    return tous;
}

void PrintTo(const CasEtErreur& cas, std::ostream* flux) { *flux << cas.cas.nom << " " << cas.erreur.numero; }

std::string NomCas(const ::testing::TestParamInfo<CasEtErreur>& info) {
    char numero[16];
    std::snprintf(numero, sizeof numero, "%X", info.param.erreur.numero);
    return std::string(info.param.cas.nom) + "_" + numero;
}

class PannesSysteme : public BancTraitement, public ::testing::WithParamInterface<CasEtErreur> {
protected:
    PannesSysteme() {
        dossier.Ecrire("programme/INSTALLMAJ/MANIFESTE.TXT", "numero=733\r\n");
        dossier.Ecrire("programme/INSTALLMAJ/MAJ.SQL", "nouvelle mise à jour\r\n");
        for (const auto& base : Toutes) dossier.Ecrire("clients/" + base + "/INSTALLMAJ/MAJ.SQL", AncienneMaj);
        composant.qui = [this](const std::string& base, int) {
            return base.empty() ? std::string() : dossier.Natif("clients/" + base);
        };
        // The server writes the marker only when the whole package lies in
        // the base's folder, as the component does.
        composant.execution = [this](const std::string& base, const std::vector<std::string>& champs) {
            if (champs.size() != 2 || champs[1].rfind("LANCEMAJCD ", 0) != 0) return Succes;
            for (const char* nom : {"MANIFESTE.TXT", "MAJ.SQL"})
                if (dossier.Lire("clients/" + base + "/INSTALLMAJ/" + nom) !=
                    dossier.Lire(std::string("programme/INSTALLMAJ/") + nom))
                    return Erreur{0x80040106};
            marquees_.insert(base);
            return Succes;
        };
        composant.lectureMarqueur = [this](const std::string& base) {
            return marquees_.count(base) ? Succes : dba::DBA_E_RECORD_MISSING;
        };
        // A base the server cannot place is not placed by the operator either.
        operateur.reponsesSaisie.push_back("");
        operateur.noterEvenements = false;
    }

    std::set<std::string> marquees_;
};

TEST_P(PannesSysteme, TheRunEndsAsPrescribedAndNoFileLosesAByte) {
    const CasSysteme& cas = GetParam().cas;
    Bases(ListeBases);
    if (cas.depart != CasSysteme::Depart::SansDossierVersion) dossier.CreerDossier("partage/TARMELDON");
    if (cas.depart == CasSysteme::Depart::Complet) EcrireVersion(VersionAvant);

    PanneSysteme panne = cas.panne;
    panne.erreur = GetParam().erreur;
    SystemeAPannes pannes(systeme, panne);
    EXPECT_EQ(Lancer(pannes), cas.fin);
    EXPECT_GT(pannes.Frappes(), 0) << "the fault never struck";

    const auto messages = journal.Filtrer({"information", "critique"});
    ASSERT_EQ(messages.size(), 1u);
    if (cas.fin == Interrompu) {
        EXPECT_EQ(messages[0], "critique [Message TARMELDON] " + std::string(messages::CHEMIN_ABSENT));
    } else {
        // Updated lines stand at their base's position, up to the last updated one.
        std::string maj, nonMaj, enAttente;
        for (const auto& base : cas.traitees) {
            if (cas.nonMaj.count(base)) {
                enAttente += "\r\n";
                nonMaj += messages::LigneNonMaj(base) + "\r\n";
            } else {
                maj += enAttente + messages::LigneMaj(base) + "\r\n";
                enAttente.clear();
            }
        }
        EXPECT_EQ(messages[0], cas.nonMaj.empty()
                                   ? "information [Message TARMELDON] " + std::string(messages::SUCCES) +
                                         "\r\n\r\n" + maj
                                   : "critique [Message TARMELDON] " + std::string(messages::ERREURS) +
                                         "\r\n\r\n" + maj + "\r\n" + nonMaj + "\r\n" +
                                         std::string(messages::CONTACTER));
    }
    EXPECT_EQ(journal.Lignes().back(), "fermer");

    // Nothing that existed lost a byte.
    EXPECT_EQ(dossier.Lire("partage/BASES.TXT"), ListeBases);
    EXPECT_EQ(dossier.Lire("programme/INSTALLMAJ/MAJ.SQL"), "nouvelle mise à jour\r\n");
    for (const auto& base : Toutes) {
        const auto copie = dossier.Lire("clients/" + base + "/INSTALLMAJ/MAJ.SQL");
        if (marquees_.count(base)) {
            EXPECT_EQ(copie, "nouvelle mise à jour\r\n") << base;
        } else {
            EXPECT_TRUE(copie == AncienneMaj || copie == "nouvelle mise à jour\r\n") << base;
        }
    }
    switch (cas.version) {
        case EtatVersion::Rafraichie: EXPECT_EQ(Version(), "\r\n" + VersionAvant + "\r\n"); break;
        case EtatVersion::Inchangee: EXPECT_EQ(Version(), VersionAvant); break;
        case EtatVersion::Absente: EXPECT_EQ(Version(), std::nullopt); break;
    }
    // The share holds nothing the run did not mean to leave there.
    if (fs::exists(dossier.Chemin() / "partage/TARMELDON")) {
        for (const auto& entree : fs::directory_iterator(dossier.Chemin() / "partage/TARMELDON"))
            EXPECT_EQ(entree.path().filename(), "VERSION.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(ChaqueOperation, PannesSysteme, ::testing::ValuesIn(Combinaisons()), NomCas);

}  // namespace
}  // namespace maj::test
