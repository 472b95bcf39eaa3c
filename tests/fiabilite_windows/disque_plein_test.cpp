// A full file system under a base's INSTALLMAJ, under Wine: the copy fails,
// the base is reported not updated, and the previous update file stays whole
// under its name with nothing left beside it.
//
// Wine's server opens the files, so the small file system must lie where the
// server sees it: scripts/windows.sh, run as root, runs the suite in a mount
// namespace of its own with one mounted at "disque_plein" in the tests'
// folder. Elsewhere the case is skipped, saying so.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "e2e/terrain.h"
#include "e2e/textes_attendus.h"
#include "platform/win32/texte_large.h"

namespace maj::test {
namespace {

using win32::Large;

constexpr const char* AncienneMaj = "ancienne mise à jour\r\n";
// Beyond this the folder is no small file system made for the test.
constexpr ULONGLONG TailleMaximale = 1024 * 1024;

std::string DossierPlein() {
    const char* essais = std::getenv("MAJ_ESSAIS");
    return std::string(essais ? essais : "") + "\\disque_plein";
}

// Writes into a file of its own until the file system takes no more.
void Remplir(const std::string& dossier) {
    const HANDLE fichier = ::CreateFileW(Large(Terrain::Sous(dossier, "remplissage")).c_str(), GENERIC_WRITE, 0,
                                         nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(fichier, INVALID_HANDLE_VALUE);
    const std::string bloc(4096, 'x');
    DWORD ecrits = 0;
    while (::WriteFile(fichier, bloc.data(), static_cast<DWORD>(bloc.size()), &ecrits, nullptr) && ecrits > 0) {
    }
    for (DWORD reste = 1; ::WriteFile(fichier, bloc.data(), reste, &ecrits, nullptr) && ecrits > 0;) {
    }
    ::CloseHandle(fichier);
}

using DisquePlein = Terrain;

TEST_F(DisquePlein, ACopyOntoAFullFileSystemLeavesThePreviousFileWhole) {
    const std::string plein = DossierPlein();
    ULARGE_INTEGER libre{}, total{};
    if (!::GetDiskFreeSpaceExW(Large(plein).c_str(), &libre, &total, nullptr) || total.QuadPart > TailleMaximale)
        GTEST_SKIP() << "no small file system at " << plein
                     << " (scripts/windows.sh mounts one when it runs as root, in a mount namespace of its own)";
    Supprimer(plein + "\\BASE2");
    Supprimer(Sous(plein, "remplissage"));

    const std::string base2 = Sous(plein, "BASE2");
    const std::string installMaj = Sous(base2, "INSTALLMAJ");
    const std::string ancienneMaj = Sous(installMaj, "MAJ733.SQL");
    Ecrire(ancienneMaj, AncienneMaj);
    Changer([&](composant_dba::Contenu& c) { c.DefinirBase({"BASE2", TexteDuChemin(base2)}); });
    Remplir(plein);
    if (HasFatalFailure()) return;

    const IssueProgramme issue = LancerSansOperateur();
    Supprimer(Sous(plein, "remplissage"));

    EXPECT_EQ(issue.erreurs, attendu::Base2NonMiseAJour.erreurs);
    EXPECT_EQ(issue.statut, attendu::Base2NonMiseAJour.statut);
    // The journal names the full disk for what it is.
    EXPECT_NE(issue.journal.find("ERR_DISQUE_PLEIN"), std::string::npos) << issue.journal;
    EXPECT_EQ(Lire(ancienneMaj), AncienneMaj);
    EXPECT_EQ(Contenu(installMaj), std::vector<std::string>{"MAJ733.SQL"});
    EXPECT_FALSE(AEnregistrement("BASE2"));
    EXPECT_TRUE(AEnregistrement("BASE3"));
    Supprimer(base2);
}

}  // namespace
}  // namespace maj::test
