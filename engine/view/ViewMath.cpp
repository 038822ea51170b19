/*
 * Turns the camera's pose and the look's settings into the numbers a frame is drawn with: the view
 * matrix, the lens and its projection, the fog and a light's colour. The lens that lensFor picks
 * feeds both perspective and fogFor, so the projection's far plane and the fog's end are the same
 * distance. The functions read only their arguments and keep no state.
 */
#include "ViewMath.h"

#include "Element3D.h"
#include "ViewLook.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace view {

namespace {
constexpr double kMinFieldOfView = 1.0;
constexpr double kMaxFieldOfView = 179.0;
constexpr double kDepthRatio = 1e-6;  // nearest near plane, as a share of the far one
constexpr double kNearMargin = 0.9;   // automatic near plane, as a share of the nearest depth
}  // namespace

Matrix4 viewMatrixOf(const Element3D& camera)
{
    double r[9];
    camera.Orientation().toMatrix3(r);
    const Vector3D& p = camera.Position();
    const double pos[3] = {p.X, p.Y, p.Z};
    Matrix4 v;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            v(row, c) = r[row * 3 + c];
    // The translation column is -R·p, so the camera's own position lands on the eye's origin: with
    // R the identity and p = (0, 0, 5) the column is (0, 0, -5) before the turn below.
    for (int row = 0; row < 3; ++row)
        v(row, 3) = -(r[row * 3] * pos[0] + r[row * 3 + 1] * pos[1] + r[row * 3 + 2] * pos[2]);
    // Half a turn about Y: the camera's own +Z becomes the eye's -Z.
    for (int c = 0; c < 4; ++c) {
        // Negating rows 0 and 2, translation included, is multiplying on the left by diag(-1, 1,
        // -1, 1).
        v(0, c) = -v(0, c);
        v(2, c) = -v(2, c);
    }
    return v;
}

Lens lensFor(const ViewLook& look, double nearestDepth)
{
    Lens lens;
    // Degrees become radians after the clamp: 45 gives about 0.785, and 0 is raised to 1 degree.
    lens.fovY = std::clamp<double>(look.fieldOfView, kMinFieldOfView, kMaxFieldOfView) * std::numbers::pi / 180.0;
    lens.farPlane = look.yon;
    // Returns with visible still false and no near plane chosen.
    if (look.yon <= 0)
        return lens;
    const double nearest = lens.farPlane * kDepthRatio;
    if (look.hither > 0) {
        lens.nearPlane = look.hither;
    } else {
        // With Yon 1000 and the nearest object 10 away, wanted is 9, held within 0.001..900; with
        // no finite depth the near plane is the smallest allowed, Yon × 1e-6.
        const double wanted = std::isfinite(nearestDepth) ? nearestDepth * kNearMargin : nearest;
        lens.nearPlane = std::clamp(wanted, nearest, lens.farPlane * kNearMargin);
    }
    // A Hither at or beyond Yon leaves the lens not visible.
    lens.visible = lens.nearPlane < lens.farPlane;
    return lens;
}

Matrix4 perspective(const Lens& lens, double aspect)
{
    // The usual OpenGL perspective; a non-positive aspect is taken as 1.
    const double f = 1.0 / std::tan(lens.fovY / 2.0);
    const double n = lens.nearPlane;
    const double fa = lens.farPlane;
    Matrix4 m;
    m(0, 0) = f / (aspect > 0.0 ? aspect : 1.0);
    m(1, 1) = f;
    // With n = 1 and far = 3, m(2,2) = -2 and m(2,3) = -3: eye depth -1 gives clip z -1 over w 1,
    // depth -3 gives 3 over w 3, so the range maps to -1..1.
    m(2, 2) = (fa + n) / (n - fa);
    m(3, 2) = -1.0;
    m(2, 3) = 2.0 * fa * n / (n - fa);
    m(3, 3) = 0.0;
    return m;
}

Fog fogFor(const ViewLook& look, const Lens& lens)
{
    const Fog fog{float(look.fogStart), float(lens.farPlane), 1.0f};
    // The negated comparison also turns fog off when either end is NaN; FogStart 500 with Yon 400
    // shows no fog.
    if (!look.fogVisible || !(fog.start < fog.end))
        return Fog{};  // off, with a range that keeps the shader's division defined
    return fog;
}

std::array<float, 3> lightOf(const QColor& colour, int brightness)
{
    // White at brightness 90 gives 0.9 in each channel; 150 is held to 100 and gives 1.0.
    const float share = float(std::clamp(brightness, 0, 100)) / 100.0f;
    return {float(colour.redF()) * share, float(colour.greenF()) * share, float(colour.blueF()) * share};
}

}  // namespace view
