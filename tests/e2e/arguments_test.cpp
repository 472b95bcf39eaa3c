// The real program given an argument, which it does not take: it says what
// it does, and touches nothing, neither the share nor the bases nor the store.

#include "e2e/terrain.h"
#include "run/fin_du_traitement.h"

namespace maj::test {
namespace {

using ProgrammeAvecArgument = Terrain;

TEST_F(ProgrammeAvecArgument, SaysWhatItDoesAndTouchesNothing) {
    struct Cas {
        std::string argument;
        int statut;
        bool surLaSortie;
    };
    for (const Cas& cas : {Cas{"--help", 0, true}, Cas{"--version", 0, true},
                           Cas{"--force", CODE_ARGUMENTS, false}, Cas{"BASE1", CODE_ARGUMENTS, false}}) {
        const IssueProgramme issue = LancerSansOperateur({Programme(), cas.argument});
        EXPECT_EQ(issue.statut, cas.statut) << cas.argument;
        EXPECT_FALSE((cas.surLaSortie ? issue.sortie : issue.erreurs).empty()) << cas.argument;
        EXPECT_EQ(cas.surLaSortie ? issue.erreurs : issue.sortie, "") << cas.argument;
    }
    EXPECT_EQ(Version(), VersionAvant);
    for (const auto& base : NomsBases()) {
        EXPECT_TRUE(RienCopie(base)) << base;
        EXPECT_FALSE(AEnregistrement(base)) << base;
    }
}

}  // namespace
}  // namespace maj::test
