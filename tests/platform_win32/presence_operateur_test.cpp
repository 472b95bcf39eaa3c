// Whether anybody is there: the decision from the window station and the
// window creation, and the system's real answers under Wine.

#include "platform/win32/presence_operateur.h"

#include <windows.h>

#include <gtest/gtest.h>


namespace maj::test {
namespace {

using namespace maj::win32;

class EnvironnementDonne : public EnvironnementFenetres {
public:
    EnvironnementDonne(Resultat<bool> station, bool fenetre) : station_(station), fenetre_(fenetre) {}
    Resultat<bool> StationVisible() override { return station_; }
    bool FenetrePossible() override {
        ++essaisFenetre;
        return fenetre_;
    }
    int essaisFenetre = 0;

private:
    Resultat<bool> station_;
    bool fenetre_;
};

TEST(PresenceOperateur, SomebodyIsThereOnlyOnAVisibleStationThatGivesAWindow) {
    struct Cas {
        Resultat<bool> station;
        bool fenetre;
        bool present;
        int essaisFenetre;
    };
    const Cas cas[] = {
        {true, true, true, 1},
        {true, false, false, 1},         // no display
        {false, true, false, 0},         // a service, a scheduled task
        {ERR_INTERNE, true, false, 0},   // a station that cannot be told
    };
    for (const Cas& c : cas) {
        EnvironnementDonne environnement(c.station, c.fenetre);
        EXPECT_EQ(OperateurPresent(environnement), c.present);
        EXPECT_EQ(environnement.essaisFenetre, c.essaisFenetre);
    }
}

// Wine always shows a visible station, and refuses windows when it has no
// display: without one, nobody is there.
TEST(PresenceOperateur, WithoutADisplayNobodyIsThere) {
    if (::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0) GTEST_SKIP() << "a display is named";
    EnvironnementWin32 systeme;
    auto station = systeme.StationVisible();
    ASSERT_TRUE(station.ok());
    EXPECT_TRUE(*station);
    EXPECT_FALSE(systeme.FenetrePossible());
    // Asking again gives the same answer: the probe's class is registered once.
    EXPECT_FALSE(systeme.FenetrePossible());
    EXPECT_FALSE(OperateurPresent(systeme));
}

}  // namespace
}  // namespace maj::test
