// The stand-in's store: its text form, its password hashes, and how it
// answers a store that is not one.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

#include "composant_dba/champs.h"
#include "composant_dba/crypto.h"
#include "composant_dba/empreinte.h"
#include "composant_dba/magasin.h"
#include "composant_dba/natif.h"
#include "composant_dba/disposition.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace composant_dba;

// Correspond derives again from the stored iteration count and salt and compares with valeur, so a
// change of case or an empty password fails.
TEST(Empreinte, IsPbkdf2HmacSha256OfThePasswordAndSalt) {
    // The published vector for "password", "salt", 4096 iterations.
    Empreinte empreinte{4096, {'s', 'a', 'l', 't'}, {}};
    const unsigned char attendu[32] = {0xc5, 0xe4, 0x78, 0xd5, 0x92, 0x88, 0xc8, 0x41, 0xaa, 0x53, 0x0d,
                                       0xb6, 0x84, 0x5c, 0x4c, 0x8d, 0x96, 0x28, 0x93, 0xa0, 0x01, 0xce,
                                       0x4e, 0x11, 0xa4, 0x96, 0x38, 0x73, 0xaa, 0x98, 0x13, 0x4a};
    std::copy(std::begin(attendu), std::end(attendu), empreinte.valeur.begin());
    EXPECT_TRUE(Correspond(empreinte, "password"));
    EXPECT_FALSE(Correspond(empreinte, "Password"));
    EXPECT_FALSE(Correspond(empreinte, ""));
}

// A 64-byte output is longer than one SHA-256 output, so the derivation must join two blocks.
TEST(Empreinte, TheDerivationGivesThePublishedVectorOfAnyLength) {
    // "passwd", "salt", 1 iteration, 64 bytes.
    const std::string attendu =
        "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783";
    const unsigned char sel[] = {'s', 'a', 'l', 't'};
    unsigned char sortie[64] = {};
    ASSERT_TRUE(crypto::Pbkdf2Sha256("passwd", sel, sizeof sel, 1, sortie, sizeof sortie));
    // Two lowercase hex digits per byte; the byte 0x05 gives "05".
    std::string hex;
    for (const unsigned char octet : sortie) {
        char deux[3];
        std::snprintf(deux, sizeof deux, "%02x", octet);
        hex += deux;
    }
    EXPECT_EQ(hex, attendu);
}

// Each text is read back and checked against one password, so a hash written on either platform
// must verify on the other; the accented letter makes the password's exact bytes matter.
TEST(Empreinte, AHashWrittenByEitherBuildIsReadByTheOther) {
    // Written by dba_admin of the POSIX build (OpenSSL) and of the Windows
    // build (CNG), for the same password.
    const char* ecrites[] = {
        "pbkdf2-sha256$1000$7b5bfaef6b72d683cb2a22272861dd0a$"
        "5333f161ad76874581789e3cb977a8a712c60bab53d1a5ac3c831623bc56eb69",
        "pbkdf2-sha256$1000$7b6c1f431a55d7497fecb6502e665a4a$"
        "651a0da9f8f4cdd645ba574195815600d379e3315f7bfb6575375042d5df857c",
    };
    for (const char* texte : ecrites) {
        const auto empreinte = LireEmpreinte(texte);
        ASSERT_TRUE(empreinte.has_value()) << texte;
        EXPECT_TRUE(Correspond(*empreinte, "Sésame ouvre-toi")) << texte;
        EXPECT_FALSE(Correspond(*empreinte, "Sesame ouvre-toi")) << texte;
    }
}

// Two hashes of one secret differ in salt and so in value, and a hash written out with
// TexteEmpreinte and read back still verifies.
TEST(Empreinte, EachHashHasItsOwnSaltAndSurvivesItsTextForm) {
    auto a = CalculerEmpreinte("même secret", ITERATIONS_MIN);
    auto b = CalculerEmpreinte("même secret", ITERATIONS_MIN);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a->sel, b->sel);
    EXPECT_NE(a->valeur, b->valeur);
    EXPECT_EQ(a->sel.size(), TAILLE_SEL);

    auto relue = LireEmpreinte(TexteEmpreinte(*a));
    ASSERT_TRUE(relue.has_value());
    EXPECT_TRUE(Correspond(*relue, "même secret"));
    EXPECT_FALSE(Correspond(*relue, "meme secret"));

    std::string texte = TexteEmpreinte(*a);
    // Changing the last hex digit of the value (0 to 1, any other to 0) keeps the text readable
    // but makes verification fail.
    texte.back() = texte.back() == '0' ? '1' : '0';
    EXPECT_FALSE(Correspond(*LireEmpreinte(texte), "même secret"));
}

// Each case breaks one part of the text form: the scheme name, an iteration count of 999 or
// 10000001, a sign or letter in the count, a salt of 30 hex digits instead of 32, a value of 63 or
// 66 digits instead of 64, non-hex digits, an extra separator, or no form at all.
TEST(Empreinte, ATextThatIsNoHashIsRefused) {
    const std::string sel(32, 'a'), valeur(64, 'b');
    const std::string cas[] = {
        "",
        "pbkdf2-sha1$1000$" + sel + "$" + valeur,
        "pbkdf2-sha256$999$" + sel + "$" + valeur,
        "pbkdf2-sha256$10000001$" + sel + "$" + valeur,
        "pbkdf2-sha256$-1000$" + sel + "$" + valeur,
        "pbkdf2-sha256$1000x$" + sel + "$" + valeur,
        "pbkdf2-sha256$1000$" + sel.substr(2) + "$" + valeur,
        "pbkdf2-sha256$1000$" + sel + "$" + valeur.substr(1),
        "pbkdf2-sha256$1000$" + sel + "$" + valeur + "00",
        "pbkdf2-sha256$1000$" + sel + "$" + std::string(62, 'b') + "zz",
        "pbkdf2-sha256$1000$" + sel + "$" + valeur + "$",
        "motdepasse",
    };
    for (const auto& texte : cas) EXPECT_FALSE(LireEmpreinte(texte).has_value()) << texte;
}

// Two users share one password; the raw file must show neither, only their hashes, written with
// the 1000 iterations UtilisateurDeTest asks for.
TEST(Magasin, NoPasswordIsWrittenInClear) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"));
    Disposer(magasin, [](Contenu& c) {
        c.DefinirUtilisateur(UtilisateurDeTest("ADM", "MotDePasseTrèsSecret"));
        c.DefinirUtilisateur(UtilisateurDeTest("DUPONT", "MotDePasseTrèsSecret"));
    });
    const std::string texte = *dossier.Lire("magasin/MAGASIN.TXT");
    EXPECT_EQ(texte.find("MotDePasse"), std::string::npos);
    EXPECT_NE(texte.find("utilisateur\tADM\tpbkdf2-sha256$1000$"), std::string::npos);
}

// Each text is written as two fields of one line and read back unchanged; whatever it holds, tab,
// CR, LF, a null byte or non-ASCII letters, the line itself must contain no CR or LF.
TEST(Champs, AnyTextRoundTripsThroughOneLine) {
    const std::string textes[] = {
        "", "simple", "avec\ttabulation", "ligne\r\nsuivante", "barre \\ inverse \\x41", std::string("nul\0ici", 7),
        "\x1E marque", "Société générale", "  espaces  ",
    };
    for (const auto& texte : textes) {
        const std::string ligne = LigneDeChamps({texte, texte});
        EXPECT_EQ(ligne.find_first_of("\r\n"), std::string::npos);
        auto champs = ChampsDeLigne(ligne);
        ASSERT_TRUE(champs.has_value()) << ligne;
        EXPECT_EQ(*champs, (std::vector<std::string>{texte, texte}));
    }
    // An escape of a byte the writer writes as it is would not come back the
    // same: "\xED" would be written back raw, and is not UTF-8.
    for (const char* invalide : {"\\", "\\q", "\\x4", "\\xZZ", "a\x01", "\\x41", "\\xED", "\\x80"})
        EXPECT_FALSE(Desechapper(invalide).has_value()) << invalide;
}

// The base name holds a tab, a newline and an accented letter; writing, reading and writing again
// must give the same text, every kind of line included.
TEST(Magasin, ItsTextReadsBackTheSame) {
    Contenu contenu;
    contenu.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
    contenu.DefinirBase({"BASE\tÉTRANGE\n", "/srv/clients/base 1"});
    contenu.AjouterDroit({"ADM", "BASE\tÉTRANGE\n"});
    contenu.DefinirEnregistrement({"BASE\tÉTRANGE\n", "INSTALLMAJ", "733", "appliquée"});
    // One panne with a count and no error number, one with an error number and no count, so both
    // optional fields are read back from either state.
    contenu.pannes.push_back({Operation::QUI, "BASE\tÉTRANGE\n", std::nullopt, 2});
    contenu.pannes.push_back({Operation::Read, "X", Erreur{0x80004005}, std::nullopt});

    const std::string texte = Ecrire(contenu);
    Diagnostic diagnostic;
    auto relu = Analyser(texte, diagnostic);
    ASSERT_TRUE(relu.has_value()) << diagnostic.texte;
    EXPECT_EQ(Ecrire(*relu), texte);
    EXPECT_TRUE(relu->AFichier("BASE\tÉTRANGE\n", "INSTALLMAJ"));  // each base has its update journal
    EXPECT_EQ(relu->pannes[0].fois, 2);
    EXPECT_FALSE(relu->pannes[1].fois.has_value());
    EXPECT_EQ(relu->pannes[1].erreur, Erreur{0x80004005});
}

// One store text that must be refused, and a part of the diagnostic it must produce.
struct CasCorrompu {
    std::string texte;
    std::string diagnostic;  // a part of the message
};

TEST(Magasin, ACorruptedStoreGivesAClearErrorNamingItsLine) {
    const std::string s = "MAGASIN-DBA 1\n";
    const std::string empreinte = "pbkdf2-sha256$1000$" + std::string(32, 'a') + "$" + std::string(64, 'b');
    const CasCorrompu cas[] = {
        {"", "magasin vide"},
        {"\n\n", "ligne 1 : la signature"},
        {"MAGASIN-DBA 2\n", "ligne 1 : la signature"},
        {std::string("\x7F" "ELF\0\0\0", 7), "ligne 1"},
        {s + "base\tBASE1\n", "ligne 2 : « base » attend 2 champs, la ligne en a 1"},
        {s + "# commentaire\n\nbase\tA\t/a\tde trop\n", "ligne 4 : « base » attend 2 champs"},
        {s + "table\tA\n", "ligne 2 : genre de ligne inconnu « table »"},
        {s + "base\tA\\q\t/a\n", "ligne 2 : échappement invalide"},
        {s + "base\tA\xC3\t/a\n", "ligne 2 : texte qui n'est pas de l'UTF-8"},
        {s + "utilisateur\tADM\tsecret\n", "ligne 2 : empreinte de mot de passe illisible"},
        {s + "utilisateur\tADM\tpbkdf2-sha256$1000$ab", "ligne 2 : empreinte"},
        {s + "utilisateur\tADM\t" + empreinte + "\nutilisateur\tADM\t" + empreinte + "\n",
         "ligne 3 : utilisateur « ADM » déjà défini"},
        {s + "base\tA\t/a\nbase\tA\t/b\n", "ligne 3 : base « A » déjà définie"},
        {s + "base\tA\t\n", "ligne 2 : base « A » sans dossier"},
        {s + "base\t\t/a\n", "ligne 2 : base sans nom"},
        {s + "base\tA\t/a\ndroit\tADM\tA\n", "ligne 3 : droit d'un utilisateur inconnu « ADM »"},
        {s + "fichier\tB\tINSTALLMAJ\n", "ligne 2 : fichier d'une base inconnue « B »"},
        {s + "base\tA\t/a\nenregistrement\tA\tINSTALLMAJ\t733\tv\n", "ligne 3 : enregistrement d'un fichier inconnu"},
        {s + "base\tA\t/a\nfichier\tA\tINSTALLMAJ\nenregistrement\tA\tINSTALLMAJ\t\tv\n", "ligne 4 : enregistrement sans clé"},
        {s + "panne\tWrite\tA\t0x80004005\ttoujours\n", "ligne 2 : opération inconnue « Write »"},
        {s + "panne\tRead\tA\t80004005\ttoujours\n", "ligne 2 : numéro d'erreur illisible"},
        {s + "panne\tRead\tA\t0x0\ttoujours\n", "ligne 2 : numéro d'erreur illisible"},
        {s + "panne\tRead\tA\t0x180004005\ttoujours\n", "ligne 2 : numéro d'erreur illisible"},
        {s + "panne\tRead\tA\tvide\ttoujours\n", "ligne 2 : seule la requête QUI"},
        {s + "panne\tQUI\tA\tvide\t0\n", "ligne 2 : nombre de fois illisible"},
        {s + "panne\tQUI\tA\tvide\t-1\n", "ligne 2 : nombre de fois illisible"},
        {s + "panne\tQUI\tA\tvide\tsouvent\n", "ligne 2 : nombre de fois illisible"},
        {s + "panne\tQUI\t\tvide\t1\n", "ligne 2 : panne sans cible"},
    };
    // SCOPED_TRACE names the failing case's text; every case must be refused with the same code,
    // whatever the fault found.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        Diagnostic diagnostic;
        EXPECT_FALSE(Analyser(c.texte, diagnostic).has_value());
        EXPECT_EQ(diagnostic.erreur, DBA_E_MAGASIN_ILLISIBLE);
        EXPECT_NE(diagnostic.texte.find(c.diagnostic), std::string::npos) << diagnostic.texte;
    }
}

// CRLF and LF ends may mix, blank lines and # comments are skipped, and the last line may lack its
// end.
TEST(Magasin, LineEndsOfEitherKindAndCommentsAreRead) {
    Diagnostic diagnostic;
    auto contenu = Analyser("MAGASIN-DBA 1\r\n# note\r\nbase\tA\t/a\r\n\r\nbase\tB\t/b", diagnostic);
    ASSERT_TRUE(contenu.has_value()) << diagnostic.texte;
    ASSERT_EQ(contenu->bases.size(), 2u);
    EXPECT_EQ(contenu->bases[0].dossier, "/a");
    EXPECT_EQ(contenu->bases[1].dossier, "/b");
}

// The change grants a right to a user who does not exist; Modifier checks the result as Analyser
// would and refuses it before writing.
TEST(Magasin, AChangeThatWouldBreakTheStoreWritesNothing) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"));
    Disposer(magasin, [](Contenu& c) { c.DefinirBase({"A", "/a"}); });
    const std::string avant = *dossier.Lire("magasin/MAGASIN.TXT");

    Diagnostic diagnostic;
    const Erreur erreur = magasin.Modifier(
        [](Contenu& c) {
            c.AjouterDroit({"PERSONNE", "A"});
            return Succes;
        },
        diagnostic);
    EXPECT_EQ(erreur, DBA_E_MAGASIN_ILLISIBLE);
    EXPECT_NE(diagnostic.texte.find("droit d'un utilisateur inconnu"), std::string::npos);
    EXPECT_EQ(*dossier.Lire("magasin/MAGASIN.TXT"), avant);
}

// Creer leaves a valid store's content, and on an unreadable store fails without rewriting its
// bytes.
TEST(Magasin, CreatingKeepsAnExistingStoreAndRefusesACorruptedOne) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"));
    Disposer(magasin, [](Contenu& c) { c.DefinirBase({"A", "/a"}); });
    Diagnostic diagnostic;
    EXPECT_FALSE(magasin.Creer(diagnostic).echec());
    EXPECT_EQ(magasin.Lire()->bases.size(), 1u);

    dossier.Ecrire("magasin/MAGASIN.TXT", "n'importe quoi");
    EXPECT_EQ(magasin.Creer(diagnostic), DBA_E_MAGASIN_ILLISIBLE);
    EXPECT_EQ(*dossier.Lire("magasin/MAGASIN.TXT"), "n'importe quoi");
}

// Holds the store's lock from another thread until released, however long
// the writers under test take: a writer that ignored its bound would wait
// for ever, and the test's time limit would tell.
class DetenteurVerrou {
public:
    // The constructor waits on the future until the thread has tried the lock once, so Tenu is
    // known before the test goes on.
    explicit DetenteurVerrou(const std::string& chemin) {
        std::promise<bool> tenu;
        auto pret = tenu.get_future();
        fil_ = std::thread([this, chemin, tenu = std::move(tenu)]() mutable {
            // A bound of zero: one try, no waiting.
            natif::Verrou verrou(chemin, std::chrono::milliseconds(0));
            tenu.set_value(verrou.etat() == natif::Verrou::Etat::Tenu);
            // The thread keeps the Verrou alive by waiting on the condition until Liberer sets
            // libere_; leaving the lambda releases the lock.
            std::unique_lock<std::mutex> verrouFil(mutex_);
            condition_.wait(verrouFil, [this] { return libere_; });
        });
        tenu_ = pret.get();
    }
    ~DetenteurVerrou() { Liberer(); }

    bool Tenu() const { return tenu_; }
    // The flag is set under the mutex before the notification, so the thread cannot miss it; after
    // the join the lock is released, and a second call finds the thread already joined.
    void Liberer() {
        {
            std::lock_guard<std::mutex> garde(mutex_);
            libere_ = true;
        }
        condition_.notify_all();
        if (fil_.joinable()) fil_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool libere_ = false;
    bool tenu_ = false;
    std::thread fil_;
};

// The store waits at most 300 ms for its lock.
TEST(Magasin, AChangeWaitsForAHeldLockNoLongerThanItsBound) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"), std::chrono::milliseconds(300));
    Disposer(magasin, [](Contenu& c) { c.DefinirBase({"A", "/a"}); });
    const std::string avant = *dossier.Lire("magasin/MAGASIN.TXT");

    // The lock is taken on the same file the store's writers use.
    DetenteurVerrou autre(natif::Joindre(magasin.Dossier(), NOM_VERROU));
    ASSERT_TRUE(autre.Tenu());
    Diagnostic diagnostic;
    const Erreur erreur = magasin.Modifier(
        [](Contenu& c) {
            c.DefinirBase({"B", "/b"});
            return Succes;
        },
        diagnostic);
    EXPECT_EQ(erreur, DBA_E_MAGASIN_VERROUILLE);
    EXPECT_NE(diagnostic.texte.find("verrouillé par un autre processus au-delà de 300 ms"), std::string::npos)
        << diagnostic.texte;
    // Creer waits for the same lock as Modifier.
    EXPECT_EQ(magasin.Creer(diagnostic), DBA_E_MAGASIN_VERROUILLE);
    // Reading takes no lock.
    EXPECT_TRUE(magasin.Lire().ok());
    autre.Liberer();

    // The refused change wrote nothing, and once the lock is free the same change succeeds.
    EXPECT_EQ(*dossier.Lire("magasin/MAGASIN.TXT"), avant);
    EXPECT_FALSE(magasin.Modifier([](Contenu& c) {
                            c.DefinirBase({"B", "/b"});
                            return Succes;
                        }).echec());
    EXPECT_EQ(magasin.Lire()->bases.size(), 2u);
}

// Leftovers are the names NOM_ECRITURE starts; names that only resemble them must be kept.
TEST(Magasin, TheNextWriterRemovesWhatUnfinishedWritesLeftAndNothingElse) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"));
    Disposer(magasin, [](Contenu& c) { c.DefinirBase({"A", "/a"}); });
    // The whole new text, and the temporary files it is written through
    // (named after it by each system's file layer).
    const std::string restes[] = {std::string(NOM_ECRITURE), std::string(NOM_ECRITURE) + ".aZ09xY",
                                  std::string(NOM_ECRITURE) + ".maj-4242-0.tmp"};
    const std::string autres[] = {"MAGASIN.TXT.bak", "MAGASIN.TXT.aZ09xY", "MAGASIN.TXT.ecriture", "notes.txt",
                                  "AMAGASIN.TXT.ecriture-en-cours"};
    for (const auto& nom : restes) dossier.Ecrire("magasin/" + nom, "MAGASIN-DBA 1\nbase\tA");
    for (const auto& nom : autres) dossier.Ecrire("magasin/" + nom, "à garder");

    // Reading does not touch them: only a writer, under the lock, may.
    EXPECT_TRUE(magasin.Lire().ok());
    // Every leftover is still there after a read.
    for (const auto& nom : restes) EXPECT_TRUE(dossier.Lire("magasin/" + nom).has_value()) << nom;

    EXPECT_FALSE(magasin.Modifier([](Contenu& c) {
                            c.DefinirBase({"B", "/b"});
                            return Succes;
                        }).echec());
    // After a change, every leftover is gone while the other files keep their text, and the store
    // holds both bases.
    for (const auto& nom : restes) EXPECT_FALSE(dossier.Lire("magasin/" + nom).has_value()) << nom;
    for (const auto& nom : autres) EXPECT_EQ(dossier.Lire("magasin/" + nom), "à garder") << nom;
    EXPECT_EQ(magasin.Lire()->bases.size(), 2u);
}

}  // namespace
}  // namespace maj::test
