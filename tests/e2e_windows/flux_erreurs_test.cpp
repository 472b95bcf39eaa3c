// The program whose error stream is a pipe nobody drains until it has ended
// (a scheduler that reads at the end): the run ends as it would have, and
// the share is free for the next one.

#include <string>

#include "e2e/terrain.h"
#include "e2e_windows/lancement.h"

namespace maj::test {
namespace {

using ErreursPleines = Terrain;

TEST_F(ErreursPleines, AFullErrorStreamNobodyDrainsNeverHoldsTheRun) {
    const IssueWindows fin = LancerWindows(Programme(), {"MAJ_MAGASIN_DBA=" + magasin_, "DISPLAY=", "WAYLAND_DISPLAY="},
                                           std::chrono::seconds(120), FluxErreurs::PleinLuALaFin);
    ASSERT_FALSE(fin.delaiDepasse) << "the run waited on its error stream";
    EXPECT_EQ(fin.statut, 0);
    for (const auto& base : NomsBases()) EXPECT_TRUE(AEnregistrement(base)) << base;
    EXPECT_EQ(Version(), std::string("\r\n") + VersionAvant);
    // Nothing but the filling: no line was forced into a full pipe.
    EXPECT_FALSE(fin.erreurs.empty());
    EXPECT_EQ(fin.erreurs.find_first_not_of('#'), std::string::npos);
    EXPECT_EQ(LancerSansOperateur().statut, 0);
}

}  // namespace
}  // namespace maj::test
