// The control itself: its objects, its look's getters, its events.
#include "Rb3DSpace.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Comparable, so recorded points can be checked as whole vectors with EXPECT_EQ.
struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// Sends a synthetic mouse event straight to the widget. sendEvent is synchronous, so handlers such
// as MouseDown have run by the time this returns. A release reports no buttons held, as after
// letting go of the only one pressed.
void sendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint p)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// A shown view with its mouse events recorded.
class Mouse : public ::testing::Test {
protected:
    // The handlers are set before the view is shown, and the window must be exposed before any
    // event is sent. MouseDown hands back answer, so a test can refuse the press by setting it to
    // false.
    void SetUp() override
    {
        view.resize(80, 60);
        view.MouseDown = [this](int x, int y) {
            downs.push_back({x, y});
            return answer;
        };
        view.MouseDrag = [this](int x, int y) { drags.push_back({x, y}); };
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    Rb3DSpace view;
    bool answer = true;
    std::vector<Point> downs;
    std::vector<Point> drags;
};

}  // namespace

// Objects() and Camera() return the same pointer on every call, so a change made through one call
// is seen through the next.
TEST(Rb3DSpaceControl, CameraAndObjectsAreAlwaysTheSameObjects)
{
    Rb3DSpace view;
    ASSERT_NE(view.Objects(), nullptr);
    ASSERT_NE(view.Camera(), nullptr);
    EXPECT_EQ(view.Objects(), view.Objects());
    EXPECT_EQ(view.Camera(), view.Camera());
    view.Camera()->Position().X = 3.0;
    EXPECT_EQ(view.Camera()->Position().X, 3.0);
}

TEST(Rb3DSpaceControl, StartsWithTheStartLookAndKeepsValuesUnchecked)
{
    Rb3DSpace view;
    EXPECT_EQ(view.SkyColor(), QColor(0, 0, 0));
    EXPECT_EQ(view.AmbientColor(), QColor(255, 255, 255));
    EXPECT_EQ(view.FloodColor(), QColor(255, 255, 255));
    EXPECT_EQ(view.AmbientLight(), 30);
    EXPECT_EQ(view.FloodLight(), 90);
    EXPECT_EQ(view.FieldOfView(), 45);
    EXPECT_EQ(view.Hither(), 0);
    EXPECT_EQ(view.Yon(), 32767);
    EXPECT_FALSE(view.FogVisible());
    EXPECT_FALSE(view.Wireframe());

    // Values no lens can use are kept as given; only drawing clamps them.
    view.SetFieldOfView(720);
    view.SetHither(-4);
    view.SetYon(0);
    view.SetAmbientLight(250);
    view.SetFloodLight(-1);
    view.SetFogStart(99999);
    EXPECT_EQ(view.FieldOfView(), 720);
    EXPECT_EQ(view.Hither(), -4);
    EXPECT_EQ(view.Yon(), 0);
    EXPECT_EQ(view.AmbientLight(), 250);
    EXPECT_EQ(view.FloodLight(), -1);
    EXPECT_EQ(view.FogStart(), 99999);
}

TEST(Rb3DSpaceControl, WithoutAnOpenGLEngineThereAreNoObjects)
{
    Rb3DSpace view;
    // The override is set through the class rather than this view. It is cleared below with
    // nullopt, which returns to detecting OpenGL. While it holds, Objects() is null and
    // renderToImage gives a null image, but the camera remains.
    Rb3DSpace::forceEngineAvailableForTesting(false);
    EXPECT_FALSE(Rb3DSpace::engineAvailable());
    EXPECT_EQ(view.Objects(), nullptr);
    EXPECT_TRUE(view.renderToImage(QSize(16, 16)).isNull());
    EXPECT_NE(view.Camera(), nullptr);
    Rb3DSpace::forceEngineAvailableForTesting(std::nullopt);
    EXPECT_TRUE(Rb3DSpace::engineAvailable()) << "this machine has OpenGL";
    EXPECT_NE(view.Objects(), nullptr);
}

TEST(Rb3DSpaceControl, DrawingAPictureLeavesTheViewsContextCurrent)
{
    Rb3DSpace view;
    view.resize(40, 30);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The context is made current first, so the test can see that renderToImage, which draws off
    // the screen, leaves it current afterwards.
    view.makeCurrent();
    ASSERT_EQ(QOpenGLContext::currentContext(), view.context());
    EXPECT_FALSE(view.renderToImage(QSize(8, 8)).isNull());
    EXPECT_EQ(QOpenGLContext::currentContext(), view.context());
    view.doneCurrent();
}

TEST(Rb3DSpaceControl, OpenIsRaisedOnceWhenFirstShown)
{
    Rb3DSpace view;
    int opened = 0;
    view.Open = [&] { ++opened; };
    view.resize(40, 30);
    EXPECT_EQ(opened, 0);
    view.show();
    EXPECT_EQ(opened, 1);
    view.hide();
    view.show();
    EXPECT_EQ(opened, 1);
}

TEST(Rb3DSpaceControl, DrawsAgainOnUpdateOnlyNotWhenAPropertyIsSet)
{
    Rb3DSpace view;
    int frames = 0;
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&] { ++frames; });
    view.resize(40, 30);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 0; }));
    // The pause lets any frame already pending swap before the count is taken, so only later
    // frames are counted.
    QTest::qWait(50);
    const int shown = frames;
    view.SetSkyColor(Qt::red);
    view.SetWireframe(true);
    QTest::qWait(50);
    EXPECT_EQ(frames, shown);
    view.Update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > shown; }));
    // The frame drawn after Update shows the sky colour set earlier, so the setter stored the
    // value without drawing.
    EXPECT_EQ(view.grabFramebuffer().pixelColor(20, 15), QColor(Qt::red));
}

// Updates made in one turn of the event loop, as when several pointer moves
// arrive together, each get their own finished frame before the call returns.
TEST(Rb3DSpaceControl, EachUpdateIsShownBeforeItReturns)
{
    Rb3DSpace view;
    std::vector<int> shown;  // the field of view of each finished frame
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&] { shown.push_back(view.FieldOfView()); });
    view.resize(40, 30);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }));
    QTest::qWait(50);

    // Each pass clears shown and then expects exactly one swapped frame, carrying the new field of
    // view, by the time Update returns.
    for (int degrees = 10; degrees < 20; ++degrees) {
        shown.clear();
        view.SetFieldOfView(degrees);
        view.Update();
        EXPECT_EQ(shown, std::vector<int>{degrees});
    }
}

TEST_F(Mouse, RefusedPressDeliversNoDrag)
{
    answer = false;
    sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, {10, 12});
    sendMouse(view, QEvent::MouseMove, Qt::LeftButton, {20, 22});
    QTest::qWait(80);
    // MouseDown is still told of the refused press; only the drags that would follow are withheld.
    EXPECT_EQ(downs, (std::vector<Point>{{10, 12}}));
    EXPECT_TRUE(drags.empty());
}

TEST_F(Mouse, OnlyTheLeftButtonPresses)
{
    // A right press never reaches MouseDown, and without a press the move gives no drag.
    sendMouse(view, QEvent::MouseButtonPress, Qt::RightButton, {10, 12});
    sendMouse(view, QEvent::MouseMove, Qt::RightButton, {20, 22});
    QTest::qWait(50);
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(drags.empty());
}

TEST_F(Mouse, DragRepeatsWhileRestingFollowsMovesAndStopsAtRelease)
{
    QElapsedTimer clock;
    clock.start();
    sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, {10, 12});
    EXPECT_EQ(downs, (std::vector<Point>{{10, 12}}));
    // At rest: about 60 times a second (not faster than 100), each with the current point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drags.size() >= 6; }, 2000));
    // At no more than 100 a second, each drag takes at least 10 ms, so six drags need 60 ms or
    // more.
    EXPECT_GE(clock.elapsed(), 10 * qint64(drags.size()));
    for (const Point& p : drags)
        EXPECT_EQ(p, (Point{10, 12}));

    drags.clear();
    sendMouse(view, QEvent::MouseMove, Qt::LeftButton, {30, 40});
    ASSERT_EQ(drags.size(), 1u) << "a move is delivered at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return drags.size() >= 3; }, 2000));
    for (const Point& p : drags)
        EXPECT_EQ(p, (Point{30, 40}));

    sendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, {30, 40});
    const size_t atRelease = drags.size();
    QTest::qWait(80);
    // Neither the wait after the release nor a move with no button held may add a drag.
    sendMouse(view, QEvent::MouseMove, Qt::NoButton, {35, 45});
    EXPECT_EQ(drags.size(), atRelease);
}

// A heavy scene holds the event loop while it draws: the drag keeps the
// clock's pace all the same, the repeats missed coming with the late one, and
// the view draws only the last of them.
TEST_F(Mouse, DragKeepsTheClocksPaceWhileDrawingHoldsTheLoop)
{
    int frames = 0;
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    view.MouseDrag = [this](int x, int y) {
        drags.push_back({x, y});
        view.Update();
    };
    QElapsedTimer clock;
    clock.start();
    sendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, {10, 12});
    qint64 lastLook = 0;
    for (int frame = 0; frame < 8; ++frame) {
        // Sleeping blocks the event loop as drawing a heavy frame would; processEvents then
        // delivers what piled up meanwhile.
        QThread::msleep(100);  // one frame of a model of millions of triangles
        lastLook = clock.elapsed();
        QCoreApplication::processEvents();
    }
    const qint64 end = clock.elapsed();
    sendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, {10, 12});
    // At one drag per 16 ms, a last look at about 800 ms needs at least 49 drags, so the repeats
    // missed during each sleep must be made up.
    EXPECT_GE(qint64(drags.size()), lastLook / 16 - 1) << "after " << lastLook << " ms";
    EXPECT_LE(qint64(drags.size()), end / 16 + 1) << "after " << end << " ms";
    // MouseDrag calls Update for every drag, yet swaps stay within the eight loop turns plus two.
    EXPECT_LE(frames, 8 + 2) << "one frame for each turn of the event loop";
}

namespace {

// One drag case: what names it, urls are the dragged items, entered says whether the enter event
// is accepted, and file is what DropObject should receive.
struct DropCase {
    const char* what;
    QList<QUrl> urls;
    bool entered;
    std::optional<std::string> file;
};

// Lets gtest print a case by its description rather than as raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.what; }

class Drops : public ::testing::TestWithParam<DropCase> {};

}  // namespace

TEST_P(Drops, GiveTheFirstItemWhenItIsAnAcceptedFile)
{
    const DropCase& c = GetParam();
    Rb3DSpace view;
    // Extensions match in any case and may be given with or without a dot, as the cases below
    // expect.
    view.AcceptFileDrop("3DMF Document", {".3dmf", "3dm"});
    EXPECT_TRUE(view.acceptDrops());
    int drops = 0;
    std::optional<std::string> got;
    view.DropObject = [&](const std::optional<std::string>& file, int action) {
        ++drops;
        got = file;
        EXPECT_EQ(action, int(Qt::CopyAction));
    };
    QMimeData data;
    data.setUrls(c.urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_EQ(enter.isAccepted(), c.entered);
    if (!c.entered)
        return;  // a refused drag never drops
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    // Once the enter is accepted, the drop reaches DropObject exactly once. When the first item is
    // not an accepted file, nullopt arrives.
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(got, c.file);
}

INSTANTIATE_TEST_SUITE_P(Rb3DSpaceControl, Drops,
    ::testing::Values(DropCase{"a 3DMF file", {QUrl::fromLocalFile("/tmp/a b/Cube.3dmf")}, true, "/tmp/a b/Cube.3dmf"},
        DropCase{"any case", {QUrl::fromLocalFile("/tmp/CUBE.3DMF")}, true, "/tmp/CUBE.3DMF"},
        DropCase{"an extension given without its dot", {QUrl::fromLocalFile("/tmp/x.3dm")}, true, "/tmp/x.3dm"},
        DropCase{"another type", {QUrl::fromLocalFile("/tmp/notes.txt")}, false, std::nullopt},
        DropCase{"not a file", {QUrl("https://example.com/Cube.3dmf")}, false, std::nullopt},
        DropCase{"a 3DMF file after another item", {QUrl::fromLocalFile("/tmp/notes.txt"), QUrl::fromLocalFile("/tmp/Cube.3dmf")},
            true, std::nullopt},
        DropCase{"only the first of two files", {QUrl::fromLocalFile("/tmp/1.3dmf"), QUrl::fromLocalFile("/tmp/2.3dmf")}, true,
            "/tmp/1.3dmf"}),
    [](const auto& info) {
        // Builds each test's name from its description, turning every character that is not a
        // letter or digit into '_', since gtest names allow only those; "any case" becomes
        // "any_case".
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });
