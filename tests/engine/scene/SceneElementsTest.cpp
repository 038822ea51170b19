#include "Group3D.h"
#include "Object3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;

// An object whose geometry is one sphere of the given centre and radius.
std::shared_ptr<Object3D> sphereObject(float cx, float cy, float cz, float r)
{
    auto m = std::make_shared<model::Model>();
    m->bounds = model::Sphere{{cx, cy, cz}, r};
    auto obj = std::make_shared<Object3D>();
    obj->addModel(m);
    return obj;
}

void expectNear(const Vector3D& v, double x, double y, double z)
{
    EXPECT_NEAR(v.X, x, 1e-9);
    EXPECT_NEAR(v.Y, y, 1e-9);
    EXPECT_NEAR(v.Z, z, 1e-9);
}

Object3D cameraAtStart()
{
    Object3D camera;
    camera.Orientation() = {0.0, 0.0, 1.0, 0.0};
    return camera;
}

}  // namespace

TEST(Quaternion, RotationAboutAxisTurnsVectorsCounterClockwise)
{
    Quaternion q;
    q.SetRotateAboutAxis(0, 0, 2, kHalfPi);  // the axis need not be unit length
    expectNear(q.rotate({1, 0, 0}), 0, 1, 0);
    q.SetRotateAboutAxis(0, 1, 0, kHalfPi);
    expectNear(q.rotate({0, 0, -1}), -1, 0, 0);
    q.SetRotateAboutAxis(0, 0, 0, 1.0);  // no axis: no rotation
    expectNear(q.rotate({1, 2, 3}), 1, 2, 3);
}

TEST(Quaternion, TimesAppliesTheRightFactorFirst)
{
    Quaternion aboutY, aboutX;
    aboutY.SetRotateAboutAxis(0, 1, 0, kHalfPi);
    aboutX.SetRotateAboutAxis(1, 0, 0, kHalfPi);
    // (y * x) v = y(x(v)): x takes +Y to +Z, then y takes +Z to +X.
    expectNear(aboutY.Times(aboutX).rotate({0, 1, 0}), 1, 0, 0);
    expectNear(aboutX.Times(aboutY).rotate({0, 1, 0}), 0, 0, 1);
}

TEST(Quaternion, UnnormalisedAndZeroQuaternionsRotateSafely)
{
    const Quaternion doubled{0, 0, 2, 0};  // half a turn about Y, length 2
    expectNear(doubled.rotate({1, 0, 0}), -1, 0, 0);
    const Quaternion zero{0, 0, 0, 0};
    expectNear(zero.rotate({1, 2, 3}), 1, 2, 3);
    const Quaternion nan{std::nan(""), 0, 0, 0};
    expectNear(nan.rotate({1, 2, 3}), 1, 2, 3);
}

TEST(Element3D, CameraAtStartPoseLooksAlongWorldMinusZ)
{
    Object3D camera = cameraAtStart();
    camera.MoveForward(2.0);
    expectNear(camera.Position(), 0, 0, -2);
    camera.MoveForward(-5.0);
    expectNear(camera.Position(), 0, 0, 3);
}

TEST(Element3D, YawTurnsLeftAndPitchTipsTheNoseDown)
{
    Object3D e;  // identity: looks along +Z, its left is +X
    e.Yaw(kHalfPi);
    e.MoveForward(1.0);
    expectNear(e.Position(), 1, 0, 0);

    Object3D f;
    f.Pitch(kHalfPi);
    f.MoveForward(1.0);
    expectNear(f.Position(), 0, -1, 0);
}

TEST(Element3D, ATurnAndItsNegativeRestoreTheOrientation)
{
    Object3D e;
    e.Orientation() = {0.3, -0.5, 0.7, 0.1};  // not unit length: kept as typed
    const Quaternion before = e.Orientation();
    for (double angle : {0.25, -1.3, kHalfPi, 3.0}) {
        e.Pitch(angle);
        e.Pitch(-angle);
        e.Yaw(angle);
        e.Yaw(-angle);
    }
    EXPECT_NEAR(e.Orientation().W, before.W, 1e-12);
    EXPECT_NEAR(e.Orientation().X, before.X, 1e-12);
    EXPECT_NEAR(e.Orientation().Y, before.Y, 1e-12);
    EXPECT_NEAR(e.Orientation().Z, before.Z, 1e-12);
}

TEST(Element3D, ComputeBoundsFollowsPositionOrientationAndScale)
{
    auto obj = sphereObject(1, 0, 0, 2);
    obj->Position() = {10, 20, 30};
    obj->Orientation().SetRotateAboutAxis(0, 0, 1, kHalfPi);  // local +X becomes world +Y
    obj->SetScale(-3.0);
    const auto b = obj->ComputeBounds();
    ASSERT_TRUE(b.has_value());
    expectNear(b->Center, 10, 17, 30);
    EXPECT_NEAR(b->Radius, 6.0, 1e-9);
}

TEST(Element3D, NoBoundsWithoutGeometryOrWithAnUnusablePose)
{
    EXPECT_FALSE(Object3D().ComputeBounds().has_value());
    auto obj = sphereObject(0, 0, 0, 1);
    obj->SetScale(std::nan(""));
    EXPECT_FALSE(obj->ComputeBounds().has_value());
    obj->SetScale(1.0);
    obj->Position().X = INFINITY;
    EXPECT_FALSE(obj->ComputeBounds().has_value());
}

TEST(Element3D, ShowMovePutsTheObjectStraightAheadOfTheCamera)
{
    // Camera to the centre, then back off by twice the radius: the object's
    // centre lies ahead of the camera at that distance.
    auto obj = sphereObject(0, 0, 0, 1.5);
    obj->Position() = {4, -2, 7};
    Object3D camera = cameraAtStart();
    camera.Yaw(0.7);
    const Bounds3D b = *obj->ComputeBounds();
    camera.Position() = b.Center;
    camera.MoveForward(-2.0 * b.Radius);
    const Vector3D toObject = b.Center - camera.Position();
    const Vector3D forward = camera.Orientation().rotate({0, 0, 1});
    EXPECT_NEAR(toObject.length(), 3.0, 1e-9);
    EXPECT_NEAR(toObject.dot(forward), 3.0, 1e-9);
}

TEST(Group3D, RemoveMovesLaterItemsDownAndIgnoresBadIndexes)
{
    Group3D g;
    std::vector<std::shared_ptr<Object3D>> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(std::make_shared<Object3D>());
        g.Append(items.back());
    }
    g.Remove(2);
    g.Remove(-1);
    g.Remove(4);
    ASSERT_EQ(g.Count(), 4);
    EXPECT_EQ(g.Item(2), items[3]);
    EXPECT_EQ(g.Item(3), items[4]);
    EXPECT_EQ(g.Item(4), nullptr);
    EXPECT_EQ(g.Item(-1), nullptr);
}

TEST(Group3D, BoundsEncloseEveryItem)
{
    Group3D g;
    auto a = sphereObject(0, 0, 0, 1);
    auto b = sphereObject(0, 0, 0, 1);
    b->Position() = {10, 0, 0};
    g.Append(a);
    g.Append(std::make_shared<Object3D>());  // no geometry: ignored
    g.Append(b);
    const auto all = g.ComputeBounds();
    ASSERT_TRUE(all.has_value());
    expectNear(all->Center, 5, 0, 0);
    EXPECT_NEAR(all->Radius, 6.0, 1e-9);
}

TEST(ModelBounds, SphereHoldsEveryFiniteVertexAndAPointStillHasExtent)
{
    model::Model m;
    m.meshes.emplace_back();
    auto& vs = m.meshes.back().vertices;
    vs.resize(3, model::vertexAt(0.0f, 0.0f, 0.0f));
    vs[0].position[0] = -1.0f;
    vs[1].position[0] = 3.0f;
    vs[2].position[1] = NAN;  // skipped
    m.computeBounds();
    ASSERT_TRUE(m.bounds.has_value());
    EXPECT_FLOAT_EQ(m.bounds->center[0], 1.0f);
    EXPECT_FLOAT_EQ(m.bounds->radius, 2.0f);

    vs.resize(1);  // one point: framing it must still back the camera off
    vs[0].position[0] = 5.0f;
    m.computeBounds();
    ASSERT_TRUE(m.bounds.has_value());
    EXPECT_FLOAT_EQ(m.bounds->center[0], 5.0f);
    EXPECT_FLOAT_EQ(m.bounds->radius, 1.0f);

    vs[0].position[2] = INFINITY;
    m.computeBounds();
    EXPECT_FALSE(m.bounds.has_value());
}

TEST(ModelBounds, LargeMeshesScannedInSlicesMissNoVertex)
{
    // Several slices of 64k vertices and a remainder; the extremes sit at the
    // first vertex, at a slice's edge and at the very last vertex.
    model::Model m;
    m.meshes.emplace_back();
    auto& vs = m.meshes.back().vertices;
    vs.resize(5 * 64 * 1024 + 7, model::vertexAt(0.0f, 0.0f, 0.0f));
    vs.front().position[0] = -4.0f;
    vs[2 * 64 * 1024].position[1] = 2.0f;
    vs[2 * 64 * 1024 - 1].position[1] = -2.0f;
    vs.back().position[0] = 8.0f;
    vs[3 * 64 * 1024].position[2] = NAN;
    m.computeBounds();
    ASSERT_TRUE(m.bounds.has_value());
    EXPECT_FLOAT_EQ(m.bounds->center[0], 2.0f);
    EXPECT_FLOAT_EQ(m.bounds->center[1], 0.0f);
    EXPECT_FLOAT_EQ(m.bounds->radius, 6.0f);
}
