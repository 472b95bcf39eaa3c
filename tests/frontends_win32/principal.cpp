// The tests of the native windows run on a Wine desktop of their own, entered
// before any window is made (see ecran.h).

#include <gtest/gtest.h>

#include "frontends_win32/ecran.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (maj::test::ecran::Absence().empty()) maj::test::ecran::EntrerBureau();
    return RUN_ALL_TESTS();
}
