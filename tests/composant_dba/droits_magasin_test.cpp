// A change keeps who may read the store: its permissions and its owner stay
// those of the file it replaces, whoever writes it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "composant_dba/magasin.h"
#include "composant_dba/disposition.h"
#include "support/identites.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace composant_dba;

TEST(DroitsMagasin, AChangeKeepsThePermissionsAndOwnerOfTheStore) {
    DossierTemporaire dossier;
    const Magasin magasin(dossier.Natif("magasin"));
    Disposer(magasin, [](Contenu& c) { c.DefinirBase({"A", "/a"}); });
    const std::string chemin = dossier.Natif("magasin/MAGASIN.TXT");
    struct stat etat{};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0077, 0u);  // a new store: its owner's only

    // Another owner, where this process may give the file away.
    std::string sansAutreProprietaire;
    const auto autre = AutreProprietaire(sansAutreProprietaire);
    ASSERT_EQ(::chmod(chemin.c_str(), 0640), 0);
    if (autre) {
        ASSERT_EQ(::chown(chemin.c_str(), autre->uid, autre->gid), 0) << std::strerror(errno);
    }

    ASSERT_FALSE(magasin.Modifier([](Contenu& c) {
                            c.DefinirBase({"B", "/b"});
                            return Succes;
                        }).echec());
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0640u);
    EXPECT_EQ(magasin.Lire()->bases.size(), 2u);
    if (!autre) GTEST_SKIP() << "the owner is not checked: " << sansAutreProprietaire;
    EXPECT_EQ(etat.st_uid, autre->uid);
    EXPECT_EQ(etat.st_gid, autre->gid);
}

}  // namespace
}  // namespace maj::test
