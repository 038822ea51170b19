#include "ScreenPlacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    QRect frame;
    QPoint expected;
};

void PrintTo(const PlacementCase& row, std::ostream* out) { *out << row.name; }

// A main screen of 1280 x 1000 under a 24-pixel panel, and a second one at its right.
const QList<QRect> screens = {QRect(0, 24, 1280, 1000), QRect(1280, 0, 1920, 1080)};

class KeptOnScreens : public testing::TestWithParam<PlacementCase> {};

TEST_P(KeptOnScreens, MovesAWindowOnlyWhenItsTitleStripIsOutOfReach)
{
    EXPECT_EQ(keptOnScreens(GetParam().frame, screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, KeptOnScreens,
    testing::Values(PlacementCase{"OnTheMainScreen", {100, 100, 660, 560}, {100, 100}},
                    PlacementCase{"OnTheSecondScreen", {2000, 50, 660, 560}, {2000, 50}},
                    PlacementCase{"PartlyOffTheRightEdge", {3100, 500, 660, 560}, {3100, 500}},
                    PlacementCase{"BottomHalfOffTheScreen", {100, 900, 660, 560}, {100, 900}},
                    PlacementCase{"OnAnUnpluggedScreenAtTheRight", {5000, 100, 660, 560}, {620, 100}},
                    PlacementCase{"OnAnUnpluggedScreenAtTheLeft", {-1500, 300, 660, 560}, {0, 300}},
                    PlacementCase{"TitleUnderThePanel", {100, 10, 660, 560}, {100, 24}},
                    PlacementCase{"AboveEveryScreen", {100, -800, 660, 560}, {100, 24}},
                    PlacementCase{"BelowEveryScreen", {100, 5000, 660, 560}, {100, 464}},
                    PlacementCase{"StraddlingTwoScreens", {1260, 1010, 660, 560}, {1260, 1010}},
                    PlacementCase{"OnlyAFewPixelsOnScreen", {1250, 1070, 660, 560}, {620, 464}},
                    PlacementCase{"LargerThanTheMainScreen", {9000, 9000, 3000, 2000}, {0, 24}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(KeptOnScreensWithoutScreens, LeavesTheWindowWhereItIs)
{
    EXPECT_EQ(keptOnScreens({-5000, -5000, 660, 560}, {}), QPoint(-5000, -5000));
}

}  // namespace
