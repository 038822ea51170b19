/*
 * Checks two placement helpers against one fixed pair of screens. keptOnScreens takes a saved
 * window frame and gives the top-left where the window should open. boundOnScreens clamps one
 * stored 32-bit bound (left, top, width or height) to what the screens can hold. Every table row
 * runs as its own named test, and both helpers get the frame and the screen list as arguments.
 */
#include "ScreenPlacement.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct PlacementCase {
    const char* name;
    QRect frame;
    QPoint expected;
};

// Lets gtest print a failing row by its name instead of dumping the struct's raw bytes.
void PrintTo(const PlacementCase& row, std::ostream* out) { *out << row.name; }

// A main screen of 1280 x 1000 under a 24-pixel panel, and a second one at its right.
const QList<QRect> screens = {QRect(0, 24, 1280, 1000), QRect(1280, 0, 1920, 1080)};

class KeptOnScreens : public testing::TestWithParam<PlacementCase> {};

TEST_P(KeptOnScreens, MovesAWindowOnlyWhenItsTitleStripIsOutOfReach)
{
    EXPECT_EQ(keptOnScreens(GetParam().frame, screens), GetParam().expected);
}

// The last argument names each instance after its row, so names must be unique and use only
// letters and digits. Where a window is moved, it lands on the main screen's edges: 1280 − 660 =
// 620 across, and 24 + 1000 − 560 = 464 down.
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
    // With no screens known there is nothing to clamp against, even for a frame far off in
    // negative space.
    EXPECT_EQ(keptOnScreens({-5000, -5000, 660, 560}, {}), QPoint(-5000, -5000));
}

// stored is the raw qint32 as it was saved; expected is the clamped int.
struct BoundCase {
    const char* name;
    WindowBound bound;
    qint32 stored;
    int expected;
};

void PrintTo(const BoundCase& row, std::ostream* out) { *out << row.name; }

class BoundOnScreens : public testing::TestWithParam<BoundCase> {};

// The screens above span 0..3199 across and 0..1079 down.
TEST_P(BoundOnScreens, KeepsWhatTheScreensCanShowAndClampsTheRest)
{
    EXPECT_EQ(boundOnScreens(GetParam().bound, GetParam().stored, screens), GetParam().expected);
}

// The ends of the qint32 range check the clamp at its extremes.
constexpr qint32 largest = std::numeric_limits<qint32>::max(), smallest = std::numeric_limits<qint32>::min();

INSTANTIATE_TEST_SUITE_P(
    Bounds, BoundOnScreens,
    testing::Values(BoundCase{"LeftOnAScreen", WindowBound::Left, 2000, 2000},
                    BoundCase{"LeftOffTheScreensIsLeftToBeBroughtBack", WindowBound::Left, -1500, -1500},
                    BoundCase{"LargestLeft", WindowBound::Left, largest, 3199},
                    BoundCase{"SmallestLeft", WindowBound::Left, smallest, -3200},
                    BoundCase{"NegativeTop", WindowBound::Top, -40, -40},
                    BoundCase{"LargestTop", WindowBound::Top, largest, 1079},
                    BoundCase{"SmallestTop", WindowBound::Top, smallest, -1080},
                    BoundCase{"Width", WindowBound::Width, 800, 800},
                    BoundCase{"LargestWidth", WindowBound::Width, largest, 3200},
                    BoundCase{"NegativeWidth", WindowBound::Width, -50, 0},
                    BoundCase{"Height", WindowBound::Height, 600, 600},
                    BoundCase{"LargestHeight", WindowBound::Height, largest, 1080},
                    BoundCase{"SmallestHeight", WindowBound::Height, smallest, 0}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

TEST(BoundOnScreensWithRoomAround, LeavesTheRoomOnTheScreens)
{
    // The room is taken off the span: 3200 − 20 = 3180 and 1080 − 60 = 1020. A height of 600
    // already fits and is kept.
    EXPECT_EQ(boundOnScreens(WindowBound::Width, largest, screens, {20, 60}), 3180);
    EXPECT_EQ(boundOnScreens(WindowBound::Height, largest, screens, {20, 60}), 1020);
    EXPECT_EQ(boundOnScreens(WindowBound::Height, 600, screens, {20, 60}), 600);
}

TEST(BoundOnScreensWithoutScreens, StillLeavesRoomForTheFrame)
{
    for (WindowBound bound : {WindowBound::Left, WindowBound::Top, WindowBound::Width, WindowBound::Height}) {
        // With no screens, the extremes still end up within half the qint32 range, while ordinary
        // values pass through unchanged.
        EXPECT_LT(boundOnScreens(bound, largest, {}), largest / 2);
        EXPECT_GT(boundOnScreens(bound, smallest, {}), smallest / 2);
        EXPECT_EQ(boundOnScreens(bound, 640, {}), 640);
    }
}

}  // namespace
