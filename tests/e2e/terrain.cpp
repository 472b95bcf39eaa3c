/*
 * Lays out the end-to-end test ground before each test and gives the checks the tests run after
 * the program. SetUp empties the share, removes the store, client and package folders, then writes
 * the version file, the list of bases, the four package files and, through Changer, the store's
 * users, bases and rights. Changer hands the store at magasin_ to Disposer with the caller's edit,
 * so a test can alter what SetUp laid down before it runs the program; Magasin reads the store
 * back. PaquetCopie, RienCopie, AEnregistrement and Version then look at the base folders, the
 * store and the share.
 */
#include "e2e/terrain.h"

#include "composant_dba/disposition.h"
#include "composant_dba/natif.h"

namespace maj::test {

void Terrain::SetUp() {
    PreparerSysteme();
    // A fatal failure in PreparerSysteme stops here, so nothing is laid out on a system that is
    // not ready.
    if (HasFatalFailure()) return;
    CreerDossiers(partage_);
    // The share is emptied but kept; the other three folders go whole, and the package and client
    // folders come back through the writes below.
    for (const std::string& nom : Contenu(partage_)) Supprimer(Sous(partage_, nom));
    for (const std::string& dossier : {magasin_, clients_, paquet_}) Supprimer(dossier);

    Ecrire(Sous(Sous(partage_, "TARMELDON"), "VERSION.txt"), VersionAvant);
    // The same three names, in the same order, as NomsBases, each ended by CRLF.
    ListeBases("Base Une\r\nBASE2\r\nBASE3\r\n");

    Ecrire(Sous(paquet_, "MANIFESTE.TXT"), "# Mise à jour 733\r\nnumero=733\r\nlibelle=Tarifs 2025\r\n");
    Ecrire(Sous(paquet_, "MAJ733.SQL"), "UPDATE PARAMETRES SET VERSION = 733;\r\n");
    Ecrire(Sous(paquet_, "Notes de version.txt"), "Nouveautés de la 733\r\n");
    // A binary file, NUL included, that PaquetCopie compares byte for byte with its copy.
    Ecrire(Sous(paquet_, "TARIFS.DAT"), std::string("\x00\x80\xE9\xFF", 4));

    // Each base gets an empty INSTALLMAJ folder, its path as the component's text, and a right for
    // ADM; a test removes a right or a folder to make one base fail.
    Changer([&](composant_dba::Contenu& c) {
        c.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
        for (const auto& base : NomsBases()) {
            CreerDossiers(Sous(DossierBase(base), "INSTALLMAJ"));
            c.DefinirBase({base, TexteDuChemin(DossierBase(base))});
            c.AjouterDroit({"ADM", base});
        }
    });
}

std::string Terrain::TexteDuChemin(const std::string& chemin) { return composant_dba::natif::TexteDeChemin(chemin); }

const std::vector<std::string>& Terrain::NomsBases() {
    static const std::vector<std::string> noms{"Base Une", "BASE2", "BASE3"};
    return noms;
}

void Terrain::ListeBases(const std::string& octets) const { Ecrire(Sous(partage_, "BASES.TXT"), octets); }

void Terrain::Changer(const std::function<void(composant_dba::Contenu&)>& changement) const {
    Disposer(composant_dba::Magasin(magasin_), changement);
}

composant_dba::Contenu Terrain::Magasin() const {
    auto contenu = composant_dba::Magasin(magasin_).Lire();
    EXPECT_TRUE(contenu.ok());
    // A failed read counts as a non-fatal failure and gives an empty Contenu, so later lookups
    // find nothing.
    return contenu.ok() ? *contenu : composant_dba::Contenu{};
}

bool Terrain::AEnregistrement(const std::string& base, const std::string& cle) const {
    return Magasin().TrouverEnregistrement(base, "INSTALLMAJ", cle) != nullptr;
}

bool Terrain::PaquetCopie(const std::string& base) const {
    // Only the package's names are checked: extra files in the base folder pass, and a missing
    // package folder has no names and so gives true.
    for (const std::string& nom : Contenu(paquet_)) {
        const auto copie = Lire(Sous(Sous(DossierBase(base), "INSTALLMAJ"), nom));
        if (!copie || *copie != Lire(Sous(paquet_, nom))) return false;
    }
    return true;
}

bool Terrain::RienCopie(const std::string& base) const {
    return Contenu(Sous(DossierBase(base), "INSTALLMAJ")).empty();
}

std::optional<std::string> Terrain::Version() const { return Lire(Sous(Sous(partage_, "TARMELDON"), "VERSION.txt")); }

}  // namespace maj::test
