// Every file, folder and process operation of a run on the share and in the
// bases made to fail in turn through a system wrapper, with several error
// numbers: the run ends as prescribed for that failure, and no file that
// existed before it loses a byte (the base list, the package, the previous
// update files in the bases, the version file unless rewritten whole).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fiabilite/systeme_pannes.h"
#include "fiabilite/banc_paquet.h"
#include "run/messages.h"

namespace maj::test {
namespace {

namespace fs = std::filesystem;
using O = OperationSysteme;

// The version file's state after a run: Rafraichie is the old content with a line end added before
// and after it, Inchangee is the old content byte for byte, and Absente means there is no file.
enum class EtatVersion { Rafraichie, Inchangee, Absente };

// One failure and the ending its rules prescribe: how the run ends, the bases the summary names,
// the subset it reports as not updated, the version file's final state, and what the share holds
// before the run starts.
struct CasSysteme {
    const char* nom;
    PanneSysteme panne;
    FinDuTraitement fin;
    std::vector<std::string> traitees;  // the bases the summary reports, in order
    std::set<std::string> nonMaj;
    EtatVersion version;
    // Complet creates TARMELDON and writes the version file; SansFichierVersion creates the folder
    // only; SansDossierVersion creates neither. The last two make the run create the folder or
    // file whose creation is made to fail.
    enum class Depart { Complet, SansDossierVersion, SansFichierVersion } depart = Depart::Complet;
};

// There is no line end at the close, so a refreshed file reads "\r\nV1\r\nV2\r\n", which cannot be
// mistaken for the unchanged "V1\r\nV2".
const std::string VersionAvant = "V1\r\nV2";
const std::vector<std::string> Toutes{"A", "B", "C"};
constexpr auto Maj = FinDuTraitement::ToutesAJour;
constexpr auto Erreurs = FinDuTraitement::AvecErreurs;
constexpr auto Interrompu = FinDuTraitement::Interrompu;

// Succes is only a placeholder here; the test sets each number of NumerosSysteme in its place. The
// occurrence picks which matching call fails, as in the first-copy and last-copy cases, or 0, as
// in AucuneCopieLancee, where no copy starts.
PanneSysteme P(O operation, std::string fin, int occurrence = 0) {
    return PanneSysteme{operation, std::move(fin), occurrence, Succes};
}

// The list's reads give one base each before the failing one: failing the 1st read leaves nothing
// and interrupts the run, the 2nd keeps A, the 3rd keeps A and B, and the 4th keeps all three.
// VERSION.txt is opened twice, and only a failure of the second opening leaves the file unchanged.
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
    {"VersionLueJusquALaFin", P(O::Lire, "VERSION.txt", 3), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"VersionNonCreee", P(O::OuvrirAjoutEtFermer, "VERSION.txt"), Maj, Toutes, {}, EtatVersion::Absente,
     CasSysteme::Depart::SansFichierVersion},
    {"VersionNonRemplacee", P(O::RemplacerContenu, "VERSION.txt"), Maj, Toutes, {}, EtatVersion::Inchangee},
    {"SansListeur", P(O::CreerListeur, ""), Erreurs, Toutes, {"A", "B", "C"}, EtatVersion::Rafraichie},
    {"PaquetNonListePourB", P(O::FichiersDuDossier, "INSTALLMAJ", 2), Erreurs, Toutes, {"B"},
     EtatVersion::Rafraichie},
    {"PremiereCopieNonLancee", P(O::DemarrerCopie, "", 1), Erreurs, Toutes, {"A"}, EtatVersion::Rafraichie},
    {"DerniereCopieNonLancee", P(O::DemarrerCopie, "", 6), Erreurs, Toutes, {"C"}, EtatVersion::Rafraichie},
    {"AucuneCopieLancee", P(O::DemarrerCopie, ""), Erreurs, Toutes, {"A", "B", "C"}, EtatVersion::Rafraichie},
    // The version folder holds the share when its root cannot.
    {"RacineNonReservee", P(O::ReserverPartage, "MERVANT"), Maj, Toutes, {}, EtatVersion::Rafraichie},
    {"DossierDuProgrammeInconnu", P(O::DossierProgramme, ""), Erreurs, Toutes, {"A", "B", "C"},
     EtatVersion::Rafraichie},
};

// Each of the 22 cases runs with each of these three numbers, which makes 66 instances.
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

// gtest prints the case's name and number instead of the struct's raw bytes.
void PrintTo(const CasEtErreur& cas, std::ostream* flux) { *flux << cas.cas.nom << " " << cas.erreur.numero; }

// The number is in hex so that every instance's name is unique and valid, for example
// "ListeIllisible_80004005".
std::string NomCas(const ::testing::TestParamInfo<CasEtErreur>& info) {
    char numero[16];
    std::snprintf(numero, sizeof numero, "%X", info.param.erreur.numero);
    return std::string(info.param.cas.nom) + "_" + numero;
}

class PannesSysteme : public BancPaquet, public ::testing::WithParamInterface<CasEtErreur> {
protected:
    // A base the server cannot place is not placed by the operator either.
    PannesSysteme() { operateur.reponsesSaisie.push_back(""); }
};

TEST_P(PannesSysteme, TheRunEndsAsPrescribedAndNoFileLosesAByte) {
    const CasSysteme& cas = GetParam().cas;
    Bases(ListeBases);
    if (cas.depart != CasSysteme::Depart::SansDossierVersion) dossier.CreerDossier("partage/TARMELDON");
    if (cas.depart == CasSysteme::Depart::Complet) EcrireVersion(VersionAvant);

    PanneSysteme panne = cas.panne;
    // The failure keeps its operation, target and occurrence, and only its number comes from the
    // combination.
    panne.erreur = GetParam().erreur;
    SystemeAPannes pannes(systeme, panne);
    EXPECT_EQ(Lancer(pannes), cas.fin);
    // If the fault was never reached, the case would pass without ever testing the failure.
    EXPECT_GT(pannes.Frappes(), 0) << "the fault never struck";

    const auto messages = journal.Filtrer({"information", "critique"});
    ASSERT_EQ(messages.size(), 1u);
    // Every interrupted case here ends with the missing-path message and no summary.
    if (cas.fin == Interrompu) {
        EXPECT_EQ(messages[0], "critique [Message TARMELDON] " + std::string(messages::CHEMIN_ABSENT));
    } else {
        EXPECT_EQ(messages[0], Synthese(cas.traitees, cas.nonMaj));
    }
    EXPECT_EQ(journal.Lignes().back(), "fermer");

    // Nothing that existed lost a byte.
    EXPECT_EQ(dossier.Lire("partage/BASES.TXT"), ListeBases);
    EXPECT_EQ(dossier.Lire("programme/INSTALLMAJ/MAJ.SQL"), std::string(NouvelleMaj));
    for (const auto& base : Toutes) {
        const auto copie = dossier.Lire(Relatif(base, "MAJ.SQL"));
        // A base in marquees_ must hold the package's file. Any other base may hold the old file
        // or the new one, but nothing in between.
        if (marquees_.count(base)) {
            EXPECT_EQ(copie, std::string(NouvelleMaj)) << base;
        } else {
            EXPECT_TRUE(copie == std::string(AncienneMaj) || copie == std::string(NouvelleMaj)) << base;
        }
    }
    switch (cas.version) {
        // With VersionAvant "V1\r\nV2", the expected file is "\r\nV1\r\nV2\r\n".
        case EtatVersion::Rafraichie: EXPECT_EQ(Version(), "\r\n" + VersionAvant + "\r\n"); break;
        case EtatVersion::Inchangee: EXPECT_EQ(Version(), VersionAvant); break;
        case EtatVersion::Absente: EXPECT_EQ(Version(), std::nullopt); break;
    }
    // The share holds nothing the run did not mean to leave there.
    if (fs::exists(dossier.Chemin() / "partage/TARMELDON")) {
        // Only VERSION.txt may stay in the version folder, so any temporary or leftover file of
        // the run fails the test here.
        for (const auto& entree : fs::directory_iterator(dossier.Chemin() / "partage/TARMELDON"))
            EXPECT_EQ(entree.path().filename(), "VERSION.txt");
    }
}

// Another run holds the share: this one ends at once with its own message,
// having touched nothing.
TEST_F(PannesSysteme, AShareHeldByAnotherRunIsLeftAsItWas) {
    Bases(ListeBases);
    EcrireVersion(VersionAvant);
    // The empty target applies the fault to the share's reservation itself.
    PanneSysteme occupe = P(O::ReserverPartage, "");
    occupe.erreur = ERR_PARTAGE_OCCUPE;
    SystemeAPannes partageOccupe(systeme, occupe);
    EXPECT_EQ(Lancer(partageOccupe), FinDuTraitement::PartageOccupe);
    EXPECT_EQ(journal.Filtrer({"critique", "information"}),
              std::vector<std::string>{"critique [Message TARMELDON] " + std::string(messages::PARTAGE_OCCUPE)});
    // None of these component calls may appear in the journal, so no base was reached.
    EXPECT_EQ(journal.Filtrer({"CreerClient", "Connect", "OpenDatabase", "Execute"}), std::vector<std::string>{});
    EXPECT_EQ(Version(), VersionAvant);
    // Each base keeps its old update file.
    for (const auto& base : Toutes) EXPECT_EQ(dossier.Lire(Relatif(base, "MAJ.SQL")), std::string(AncienneMaj));
}

// Every case and number pair becomes an instance named by NomCas.
INSTANTIATE_TEST_SUITE_P(ChaqueOperation, PannesSysteme, ::testing::ValuesIn(Combinaisons()), NomCas);

}  // namespace
}  // namespace maj::test
