// The base list read from real files on a temporary share, each one read in
// pieces of several sizes so that line ends fall across reads.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "files/lecture_controlee.h"
#include "support/faux_composant.h"
#include "support/operateur_scripte.h"
#include "support/partage_temporaire.h"
#include "support/systeme_du_test.h"
#include "ui/frm_maj.h"

namespace maj::test {
namespace {

// Drives Frm_MAJ::Recup_Base against a BASES.TXT written into a temporary folder, with
// SystemeLecturesControlees between the program and the real system so that tests can cut reads
// into pieces, fail them after a byte count, or fail the open. Each check builds a fresh Frm_MAJ,
// reads the list and compares the fixed 30 positions, or the names kept after them, with what the
// file holds. It then checks through controle.ouverts that the file was closed. The fixture also
// sets this path as controle.chemin, the file whose reads controle shapes.
const std::string CheminBases = "\\\\127.0.0.1\\MERVANT\\BASES.TXT";

// Gives the lines B<debut> to B<fin>, each ended by CR LF, so Lignes(1, 3) is B1, B2, B3 in 12
// bytes; when debut > fin it is empty.
std::string Lignes(int debut, int fin) {
    std::string texte;
    for (int k = debut; k <= fin; ++k) texte += "B" + std::to_string(k) + "\r\n";
    return texte;
}

// The names Lignes(debut, fin) should give back once their line ends are taken off, so Noms(1, 3)
// is B1, B2, B3.
std::vector<std::string> Noms(int debut, int fin) {
    std::vector<std::string> noms;
    for (int k = debut; k <= fin; ++k) noms.push_back("B" + std::to_string(k));
    return noms;
}

// Concatenates motif fois times; zero or a negative count gives the empty string.
std::string Repete(const std::string& motif, int fois) {
    std::string texte;
    for (int k = 0; k < fois; ++k) texte += motif;
    return texte;
}

// Takes a by value and appends b after it, so the caller's vector is untouched and the order is a
// then b.
std::vector<std::string> Suite(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ListeDesBases : public ::testing::Test {
protected:
    // Creates only the share folder, so BASES.TXT is absent until a test writes it;
    // AFileThatCannotBeOpenedLeavesEveryEntryEmpty relies on this for its not-found case.
    ListeDesBases() {
        dossier.CreerDossier("partage");
        controle.chemin = CheminBases;
    }

    // Reads the list and gives the 30 entries, with those after `lues` "".
    Erreur Lire(std::vector<std::string>& bases) {
        // A new form for each read, so nothing from an earlier read or an earlier piece size
        // carries over.
        Frm_MAJ frm(controle, composant, operateur, variable);
        const Erreur erreur = frm.Recup_Base();
        bases.clear();
        // Bases() is indexed from 1 to NOMBRE_BASES, and every position is copied, filled or not.
        for (int k = 1; k <= constantes::NOMBRE_BASES; ++k) bases.push_back(frm.Bases()(k));
        return erreur;
    }

    // Pads with empty names, or cuts, to the NOMBRE_BASES positions that Lire always returns, so
    // an expected list only needs to name the filled entries.
    static std::vector<std::string> Trente(std::vector<std::string> noms) {
        noms.resize(constantes::NOMBRE_BASES);
        return noms;
    }

    // Declared first because members are built in order and reel is given dossier and a path under
    // it; dossier must exist before reel and outlive it.
    DossierTemporaire dossier;
    SystemeDuTest reel{dossier, dossier.Natif("programme")};
    // Stands between Frm_MAJ and reel; tests set its morceau, echecApres and echecOuverture, and
    // its ouverts count must be back to zero after each read.
    SystemeLecturesControlees controle{reel};
    Appels journal;
    FauxComposant composant{journal};
    OperateurScripte operateur{journal};
    Variable variable;
};

struct Contenu {
    const char* cas;
    std::string octets;
    std::vector<std::string> bases;
    friend void PrintTo(const Contenu& c, std::ostream* os) { *os << c.cas; }
};

class LectureDesLignes : public ListeDesBases, public ::testing::WithParamInterface<Contenu> {};

TEST_P(LectureDesLignes, GivesTheNamesExactlyAsWritten) {
    dossier.Ecrire("partage/BASES.TXT", GetParam().octets);
    // Pieces of 1, 2 and 3 bytes put every CR, every LF and each CR LF pair across a read boundary
    // at some point, while 1 MiB reads each file whole.
    for (const std::size_t morceau : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
        SCOPED_TRACE("reads of " + std::to_string(morceau) + " bytes");
        controle.morceau = morceau;
        std::vector<std::string> bases;
        EXPECT_EQ(Lire(bases), Succes);
        EXPECT_EQ(bases, Trente(GetParam().bases));
        EXPECT_EQ(controle.ouverts, 0);
    }
}

// A lone CR ends an entry, a lone LF does not, and CR then LF ends only one, so CrThenCrLf gives
// A, an empty entry, then B; an unterminated last name is kept at the end of the file.
// CrLfAcrossBlocks starts with 15 lines of exactly 4096 bytes, 61440 in all, which puts the CR of
// the y line at byte 65535 and its LF at byte 65536.
INSTANTIATE_TEST_SUITE_P(
    ListeDesBases, LectureDesLignes,
    ::testing::Values(
        Contenu{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        Contenu{"NoFinalLineEnd", "A\r\nB", {"A", "B"}},
        Contenu{"LoneCr", "A\rB\r", {"A", "B"}},
        Contenu{"LoneLfStaysInTheName", "A\nB\r\nC", {"A\nB", "C"}},
        Contenu{"LfOnlyIsOneEntry", "A\nB\nC\n", {"A\nB\nC\n"}},
        Contenu{"EmptyLine", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        Contenu{"CrThenCrLf", "A\r\r\nB", {"A", "", "B"}},
        Contenu{"ZeroBytes", "", {}},
        Contenu{"SpacesKept", "  A  \r\n\tB \r\n", {"  A  ", "\tB "}},
        Contenu{"CodePage", "Caf\xE9\r\n\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF",
                {"Café", "€\u0081\u008D\u008F\u0090\u009DŸ\u00A0ÿ"}},
        Contenu{"ThirtyOneLines", Lignes(1, 31), Noms(1, 30)},
        Contenu{"ThirtyLinesWithoutFinalEnd", Lignes(1, 29) + "B30", Noms(1, 30)},
        Contenu{"NameAtItsBound", std::string(4096, 'x') + "\r\nB", {std::string(4096, 'x'), "B"}},
        Contenu{"CrLfAcrossBlocks", Repete(std::string(4094, 'x') + "\r\n", 15) + std::string(4095, 'y') + "\r\nB",
                Suite(std::vector<std::string>(15, std::string(4094, 'x')), {std::string(4095, 'y'), "B"})}),
    [](const auto& cas) { return std::string(cas.param.cas); });

struct Coupure {
    std::size_t apres;  // bytes served before reads fail
    std::vector<std::string> bases;
    friend void PrintTo(const Coupure& c, std::ostream* os) { *os << "reads fail after " << c.apres << " bytes"; }
};

class LectureInterrompue : public ListeDesBases, public ::testing::WithParamInterface<Coupure> {};

// A read failing part-way keeps every entry whose line end was read; the
// entry being read when it failed is not taken, and the file is closed.
TEST_P(LectureInterrompue, KeepsTheEntriesReadSoFar) {
    // Nine bytes. Once 2 bytes are served, A is already ended by its CR. At 4 bytes, B has no end
    // yet and is dropped. At 9, every byte was served but the next read fails, so all three are
    // kept and the error still stands.
    dossier.Ecrire("partage/BASES.TXT", "A\r\nB\r\nC\r\n");
    controle.echecApres = GetParam().apres;
    for (const std::size_t morceau : {std::size_t{1}, std::size_t{1} << 20}) {
        SCOPED_TRACE("reads of " + std::to_string(morceau) + " bytes");
        controle.morceau = morceau;
        std::vector<std::string> bases;
        // Whatever the byte count, including 0, the run reports the device error and not success.
        EXPECT_EQ(Lire(bases), ERR_ES_PERIPHERIQUE);
        EXPECT_EQ(bases, Trente(GetParam().bases));
        EXPECT_EQ(controle.ouverts, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ListeDesBases, LectureInterrompue,
                         ::testing::Values(Coupure{0, {}}, Coupure{1, {}}, Coupure{2, {"A"}}, Coupure{3, {"A"}},
                                           Coupure{4, {"A"}}, Coupure{5, {"A", "B"}}, Coupure{8, {"A", "B", "C"}},
                                           Coupure{9, {"A", "B", "C"}}),
                         [](const auto& cas) { return "FailsAfter" + std::to_string(cas.param.apres) + "Bytes"; });

// A line longer than any base name is a read failure at that line, found
// without holding the line whole: the entries before it are kept.
TEST_F(ListeDesBases, ALineBeyondTheNameBoundIsAReadFailureThere) {
    // 4097 bytes, one past the 4096 that NameAtItsBound accepts.
    const std::string tropLong(4097, 'x');
    // The long line is followed by more lines, then ends the file, then is a 10 MiB run with no
    // line end; each case stops the read at the third line.
    for (const std::string& octets : {"A\r\nB\r\n" + tropLong + "\r\nD\r\n", "A\r\nB\r\n" + tropLong,
                                      "A\r\nB\r\n" + std::string(10 << 20, 'x')}) {
        dossier.Ecrire("partage/BASES.TXT", octets);
        std::vector<std::string> bases;
        EXPECT_EQ(Lire(bases), ERR_LIGNE_TROP_LONGUE);
        EXPECT_EQ(bases, Trente({"A", "B"}));
        EXPECT_EQ(controle.ouverts, 0);
    }
}

// The lines after the 30th are kept apart, those naming a base only, up to
// their bound; a failure among them keeps the 30 entries.
TEST_F(ListeDesBases, NamesAfterTheThirtiethAreKeptApartUpToTheirBound) {
    // Like Lire, but returns the names kept after the 30th from the same form.
    auto suivantes = [&](std::vector<std::string>& bases) {
        Frm_MAJ frm(controle, composant, operateur, variable);
        const Erreur erreur = frm.Recup_Base();
        bases = frm.BasesSuivantes();
        return erreur;
    };
    std::vector<std::string> bases;
    // Empty lines after the 30th take no place: 31 lines, then an empty line, B32 and an empty
    // line give B31 and B32.
    dossier.Ecrire("partage/BASES.TXT", Lignes(1, 31) + "\r\n\r\nB32\r\n\r\n");
    EXPECT_EQ(suivantes(bases), Succes);
    EXPECT_EQ(bases, (std::vector<std::string>{"B31", "B32"}));

    // 500 lines keep only names 31 to 130, 100 names, and the run still succeeds.
    dossier.Ecrire("partage/BASES.TXT", Lignes(1, 500));
    EXPECT_EQ(suivantes(bases), Succes);
    EXPECT_EQ(bases, Noms(31, 130));

    dossier.Ecrire("partage/BASES.TXT", Lignes(1, 31) + std::string(5000, 'x'));
    EXPECT_EQ(suivantes(bases), ERR_LIGNE_TROP_LONGUE);
    EXPECT_EQ(bases, Noms(31, 31));
    EXPECT_EQ(Lire(bases), ERR_LIGNE_TROP_LONGUE);
    EXPECT_EQ(bases, Noms(1, 30));
}

TEST_F(ListeDesBases, AFileThatCannotBeOpenedLeavesEveryEntryEmpty) {
    const auto vide = Trente({});
    std::vector<std::string> bases;

    // No BASES.TXT has been written yet, so the open finds nothing.
    EXPECT_EQ(Lire(bases), ERR_FICHIER_INTROUVABLE);
    EXPECT_EQ(bases, vide);

    // Reset below so that the folder case further down opens normally.
    controle.echecOuverture = ERR_PERMISSION_REFUSEE;
    dossier.Ecrire("partage/BASES.TXT", "A\r\n");
    EXPECT_EQ(Lire(bases), ERR_PERMISSION_REFUSEE);
    EXPECT_EQ(bases, vide);
    controle.echecOuverture.reset();

    // A folder is not read.
    std::filesystem::remove(dossier.Chemin() / "partage/BASES.TXT");
    // The path now names a folder; only failure is checked, not which error.
    dossier.CreerDossier("partage/BASES.TXT");
    EXPECT_TRUE(Lire(bases).echec());
    EXPECT_EQ(bases, vide);
}

#ifndef _WIN32
// Nor is a pipe: one without a writer would hold the run for ever.
TEST_F(ListeDesBases, APipeIsNotRead) {
    std::vector<std::string> bases;
    // Made with no writer, so a blocking open for reading would never return.
    ASSERT_EQ(::mkfifo(dossier.Natif("partage/BASES.TXT").c_str(), 0644), 0);
    EXPECT_TRUE(Lire(bases).echec());
    EXPECT_EQ(bases, Trente({}));
}
#endif

// The names reach the component exactly as read, and a missing list still
// gives the cycle of position 1, with the name "".
TEST_F(ListeDesBases, TheRunOpensTheBasesUnderTheirExactNames) {
    operateur.noterEvenements = false;
    auto ouvertures = [&] {
        journal.Vider();
        Frm_MAJ frm(controle, composant, operateur, variable);
        frm.Form_Load();
        return journal.Filtrer({"OpenDatabase"});
    };

    // With no BASES.TXT there is still one open: the empty name follows TARMELDON and its space.
    EXPECT_EQ(ouvertures(), (std::vector<std::string>{"OpenDatabase TARMELDON "}));

    // The entries are " Café 1 ", B LF 2, C, an empty one, and D. The empty fourth entry ends the
    // openings, so D is never opened. Spaces and the LF reach the component unchanged.
    dossier.Ecrire("partage/BASES.TXT", " Caf\xE9 1 \r\nB\n2\rC\r\n\r\nD\r\n");
    EXPECT_EQ(ouvertures(), (std::vector<std::string>{"OpenDatabase TARMELDON  Café 1 ",
                                                      "OpenDatabase TARMELDON B\n2",
                                                      "OpenDatabase TARMELDON C"}));
}

}  // namespace
}  // namespace maj::test
