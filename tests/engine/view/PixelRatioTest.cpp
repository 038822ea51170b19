// The view on the screen draws at the screen's own pixels: on a 2x screen
// (run with QT_SCALE_FACTOR=2) its framebuffer has twice the widget's size in
// each direction, the scene fills it whole, and points and wireframe edges
// keep their width in the window's pixels. The same checks hold at 1x.
#include "Rb3DSpace.h"
#include "SceneBuilders.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

const QSize kWidgetSize(160, 120);

// The scale the run asked for.
qreal expectedRatio()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

// The smallest rectangle around every pixel that is not black.
QRect coloredArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() != QColor(Qt::black).rgb())
                area |= QRect(x, y, 1, 1);
    return area;
}

// How many pixels of the middle row are not black.
int coloredInMiddleRow(const QImage& image)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += image.pixelColor(x, image.height() / 2).rgb() != QColor(Qt::black).rgb();
    return n;
}

// The view shown at its widget size, the camera looking along -Z at what is
// added at z = -5.
class PixelRatio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Rb3DSpace::engineAvailable());
        view.Camera()->Orientation() = {0.0, 0.0, 1.0, 0.0};
        view.resize(kWidgetSize);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ratio = view.devicePixelRatioF();
        ASSERT_EQ(ratio, expectedRatio());
    }

    void add(model::Mesh mesh) { view.Objects()->Append(objectAt(modelOf(std::move(mesh)), 0.0, 0.0, -5.0)); }

    // What the screen shows, and the same scene drawn off the screen at the
    // widget's size in the window's pixels.
    QImage onScreen() { return view.grabFramebuffer(); }
    QImage atWindowPixels() { return view.renderToImage(kWidgetSize); }

    Rb3DSpace view;
    qreal ratio = 1.0;
};

TEST_F(PixelRatio, TheSceneFillsAFramebufferOfTheScreensPixels)
{
    model::Mesh mesh = square(1.0f, {1, 1, 1});
    mesh.lit = false;
    add(mesh);
    const QImage screen = onScreen();
    ASSERT_EQ(screen.size(), kWidgetSize * ratio);
    const QRect area = coloredArea(screen);
    const QRect reference = coloredArea(atWindowPixels());
    ASSERT_FALSE(reference.isEmpty());
    // Centred in the whole framebuffer (not in a corner of it), and as large
    // in the window's pixels as the same scene drawn at the window's pixels.
    EXPECT_NEAR(area.center().x(), screen.width() / 2.0, ratio);
    EXPECT_NEAR(area.center().y(), screen.height() / 2.0, ratio);
    EXPECT_NEAR(area.width(), reference.width() * ratio, ratio + 1);
    EXPECT_NEAR(area.height(), reference.height() * ratio, ratio + 1);
}

TEST_F(PixelRatio, WireframeEdgesAndPointsKeepTheirWidthInTheWindowsPixels)
{
    view.SetWireframe(true);
    add(square(1.0f, {1, 1, 1}));
    // Across the middle row: the square's left and right edges.
    const int edges = coloredInMiddleRow(atWindowPixels());
    ASSERT_GT(edges, 0);
    EXPECT_NEAR(coloredInMiddleRow(onScreen()), edges * ratio, 2);

    view.SetWireframe(false);
    view.Objects()->Remove(0);
    model::Mesh point;
    point.primitive = model::Primitive::Points;
    point.vertices = {model::vertexAt(0.0f, 0.0f, 0.0f)};
    point.indices = {0};
    add(point);
    const QRect dot = coloredArea(atWindowPixels());
    ASSERT_FALSE(dot.isEmpty());
    EXPECT_EQ(coloredArea(onScreen()).size(), dot.size() * ratio);
}

}  // namespace
