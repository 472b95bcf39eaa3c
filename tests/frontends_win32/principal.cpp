// The tests of the native windows run on a Wine desktop of their own, entered
// before any window is made (see ecran.h).

#include <gtest/gtest.h>

#include "frontends_win32/ecran.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (maj::test::ecran::Absence().empty()) {
        maj::test::ecran::EntrerBureau();
        // The desktop's own process starts with its first window: from here,
        // rather than from a program under test whose error stream it would
        // then hold open.
        if (const HWND premiere = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                                    nullptr, nullptr))
            ::DestroyWindow(premiere);
    }
    return RUN_ALL_TESTS();
}
