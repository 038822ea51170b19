// What the view draws, read back from small offscreen pictures.
#include "OffscreenRenderer.h"
#include "Rb3DSpace.h"
#include "ViewLook.h"
#include "SceneBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace viewtest;

namespace {

constexpr int kSide = 64;

// The camera at its start pose (at the origin, half a turn about Y: looking
// along -Z, +X on its right) and objects placed in front of it at z = -5.
class Render : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Rb3DSpace::engineAvailable());
        view.Camera()->Orientation() = {0.0, 0.0, 1.0, 0.0};
        objects = view.Objects();
    }

    QImage draw()
    {
        QImage picture = view.renderToImage(QSize(kSide, kSide));
        EXPECT_FALSE(picture.isNull()) << "the frame could not be drawn or OpenGL reported an error";
        return picture;
    }

    std::shared_ptr<Object3D> add(model::Mesh mesh, double z = -5.0)
    {
        auto object = objectAt(modelOf(std::move(mesh)), 0.0, 0.0, z);
        objects->Append(object);
        return object;
    }

    Rb3DSpace view;
    std::shared_ptr<Group3D> objects;
};

void expectColour(const QColor& seen, int r, int g, int b, int tolerance = 2)
{
    EXPECT_NEAR(seen.red(), r, tolerance) << "green " << seen.green() << " blue " << seen.blue();
    EXPECT_NEAR(seen.green(), g, tolerance) << "red " << seen.red() << " blue " << seen.blue();
    EXPECT_NEAR(seen.blue(), b, tolerance) << "red " << seen.red() << " green " << seen.green();
}

model::Mesh unlit(model::Mesh mesh)
{
    mesh.lit = false;
    return mesh;
}

}  // namespace

TEST_F(Render, EmptyViewIsFilledWithTheSky)
{
    view.SetSkyColor(QColor(10, 20, 30));
    const QImage picture = draw();
    EXPECT_EQ(coloured(picture, QColor(10, 20, 30)), 0);
    view.SetSkyColor(QColor(200, 0, 100));
    EXPECT_EQ(coloured(draw(), QColor(200, 0, 100)), 0);
}

TEST_F(Render, ObjectShowsInFrontOfTheCameraOnlyWithinTheFarPlane)
{
    struct Case {
        double z;
        int yon;
        bool seen;
    } cases[] = {{-5.0, 32767, true}, {5.0, 32767, false}, {-50.0, 20, false}, {-50.0, 60, true}};
    auto object = add(square(1.0f, {1, 0, 0}));
    for (const Case& c : cases) {
        object->Position().Z = c.z;
        view.SetYon(c.yon);
        const QImage picture = draw();
        EXPECT_EQ(at(picture, 0.5, 0.5) == QColor(255, 0, 0), c.seen) << "z " << c.z << " yon " << c.yon;
        EXPECT_EQ(at(picture, 0.02, 0.02), QColor(0, 0, 0));
    }
}

TEST_F(Render, NearerSurfaceHidesFartherOneWhateverTheOrder)
{
    add(square(1.0f, {1, 0, 0}), -6.0);
    add(square(1.0f, {0, 1, 0}), -4.0);
    add(square(1.0f, {0, 0, 1}), -8.0);
    expectColour(at(draw(), 0.5, 0.5), 0, 255, 0);
}

TEST_F(Render, CameraLooksAlongItsOwnPlusZWithPlusYUp)
{
    // Unturned, the camera looks along +Z with +Y up: its right is world -X.
    view.Camera()->Orientation() = {1.0, 0.0, 0.0, 0.0};
    objects->Append(objectAt(modelOf(square(0.5f, {1, 1, 1})), -1.5, 0.0, 5.0));
    objects->Append(objectAt(modelOf(square(0.5f, {1, 0, 0})), 0.0, 1.5, 5.0));
    // The squares face +Z, away from this camera: let it see their backs.
    for (int i = 0; i < objects->Count(); ++i)
        objects->Item(i)->SetRenderBackFaces(true);
    const QImage picture = draw();
    EXPECT_NE(at(picture, 0.8, 0.5), QColor(0, 0, 0)) << "the object at world -X is on the right";
    EXPECT_EQ(at(picture, 0.2, 0.5), QColor(0, 0, 0));
    EXPECT_GT(at(picture, 0.5, 0.2).red(), 0) << "the object at world +Y is at the top";
    EXPECT_EQ(at(picture, 0.5, 0.8), QColor(0, 0, 0));
}

TEST_F(Render, PoseMovesTurnsAndScalesTheObject)
{
    auto object = add(square(0.5f, {1, 1, 1}));
    object->Position().X = 1.5;
    QImage picture = draw();
    EXPECT_NE(at(picture, 0.85, 0.5), QColor(0, 0, 0));
    EXPECT_EQ(at(picture, 0.5, 0.5), QColor(0, 0, 0));

    object->Position().X = 0.0;
    object->SetScale(0.1);
    EXPECT_LT(coloured(draw(), Qt::black), 20);
    object->SetScale(1.0);

    object->Orientation().SetRotateAboutAxis(0.0, 1.0, 0.0, M_PI);  // now shows its back
    EXPECT_EQ(coloured(draw(), Qt::black), 0);
}

TEST_F(Render, LightsScaleColoursByBrightnessAlikeForEveryKindOfMesh)
{
    struct Case {
        int ambient;
        int flood;
        QColor ambientColor;
        float normalZ;
        int expected[3];
    } cases[] = {
        {0, 100, Qt::white, 1.0f, {128, 128, 128}},   // the flood light falls straight on
        {0, 100, Qt::white, -1.0f, {0, 0, 0}},        // from behind the surface: dark
        {50, 0, Qt::white, 1.0f, {64, 64, 64}},       // half of the ambient light
        {100, 0, Qt::red, 1.0f, {128, 0, 0}},         // coloured ambient light
        {200, 0, Qt::white, 1.0f, {128, 128, 128}},   // brightness beyond 100 % is 100 %
        {-50, 0, Qt::white, 1.0f, {0, 0, 0}},         // below 0 is 0
        {30, 90, Qt::white, 1.0f, {153, 153, 153}},   // the start look: 120 % of the colour
    };
    // The lights are worked out at the vertices or at each pixel depending on
    // the mesh; either way the colours must agree.
    enum Kind { Plain, Textured, BackFacesShown };
    for (const Kind kind : {Plain, Textured, BackFacesShown})
        for (const Case& c : cases) {
            objects->Remove(0);
            auto m = modelOf(square(1.0f, {0.5f, 0.5f, 0.5f}, false, c.normalZ));
            if (kind == Textured) {
                m->textures.push_back({1, 1, {128, 128, 128, 255}, true, true});
                m->meshes[0].texture = 0;
            }
            auto object = objectAt(m, 0.0, 0.0, -5.0);
            object->SetRenderBackFaces(kind == BackFacesShown);
            objects->Append(object);
            view.SetAmbientLight(c.ambient);
            view.SetFloodLight(c.flood);
            view.SetAmbientColor(c.ambientColor);
            SCOPED_TRACE(testing::Message() << "kind " << kind << " ambient " << c.ambient << " flood " << c.flood
                                            << " normal " << c.normalZ);
            expectColour(at(draw(), 0.5, 0.5), c.expected[0], c.expected[1], c.expected[2]);
        }
}

TEST_F(Render, FloodLightComesFromTheCameraWhereverItLooks)
{
    view.SetAmbientLight(0);
    view.SetFloodLight(100);
    auto camera = view.Camera();
    camera->Position() = {10.0, 0.0, -5.0};
    camera->Orientation().SetRotateAboutAxis(0.0, 1.0, 0.0, -M_PI / 2);  // now looks along -X
    auto object = add(square(1.0f, {1, 1, 1}, false, 1.0f));
    object->Orientation().SetRotateAboutAxis(0.0, 1.0, 0.0, M_PI / 2);  // faces +X, the camera
    expectColour(at(draw(), 0.5, 0.5), 255, 255, 255);
}

TEST_F(Render, SpecularHighlightOnlyWhereTheMeshHasIt)
{
    model::Mesh shiny = square(1.0f, {0, 0, 1});
    shiny.specularColor[0] = shiny.specularColor[1] = shiny.specularColor[2] = 1.0f;
    shiny.specularControl = 4.0f;
    auto object = add(shiny);
    EXPECT_GT(at(draw(), 0.5, 0.5).red(), 200);
    objects->Remove(0);
    add(square(1.0f, {0, 0, 1}));
    EXPECT_EQ(at(draw(), 0.5, 0.5).red(), 0);
}

TEST_F(Render, UnlitMeshShowsItsOwnColours)
{
    view.SetAmbientLight(0);
    view.SetFloodLight(0);
    add(unlit(square(1.0f, {0.2f, 0.6f, 1.0f})));
    expectColour(at(draw(), 0.5, 0.5), 51, 153, 255);
}

TEST_F(Render, MeshColoursShowHoweverTheMeshIsDrawn)
{
    // Lit, the ambient light alone gives each colour as it is.
    view.SetAmbientLight(100);
    view.SetFloodLight(0);
    view.SetYon(100);
    view.SetFogStart(0);  // the object stands halfway between the fog's start and the far plane
    const Rgba blue{0.2f, 0.4f, 1.0f};
    for (const bool ownColours : {true, false})
        for (const bool lit : {false, true})
            for (const bool backFaces : {false, true})  // lit at the pixels, otherwise at the vertices
                for (const bool wireframe : {false, true})
                    for (const bool fog : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "colour a vertex " << ownColours << " lit " << lit
                                                        << " back faces " << backFaces << " wireframe " << wireframe
                                                        << " fog " << fog);
                        if (objects->Count() > 0)
                            objects->Remove(0);
                        // With colours of its own the mesh's colour, red, is not seen.
                        model::Mesh mesh = square(20.0f, ownColours ? Rgba{1, 0, 0} : blue);
                        if (ownColours)
                            mesh.colors.assign(4, {blue.r, blue.g, blue.b, blue.a});
                        mesh.lit = lit;
                        add(mesh, -50.0)->SetRenderBackFaces(backFaces);
                        view.SetWireframe(wireframe);
                        view.SetFogVisible(fog);
                        // The centre lies on the square's diagonal, an edge of both its triangles.
                        const QColor seen = at(draw(), 0.5, 0.5);
                        if (fog)
                            expectColour(seen, 26, 51, 128, 3);
                        else
                            expectColour(seen, 51, 102, 255);
                    }
}

TEST_F(Render, BackFacesShowOnlyWithRenderBackFacesLitFromTheirSide)
{
    view.SetAmbientLight(0);
    view.SetFloodLight(100);
    // Wound and lit as seen from behind: its normals point away from the camera.
    auto object = add(square(1.0f, {1, 1, 1}, true, -1.0f));
    EXPECT_EQ(at(draw(), 0.5, 0.5), QColor(0, 0, 0));
    object->SetRenderBackFaces(true);
    expectColour(at(draw(), 0.5, 0.5), 255, 255, 255);
}

TEST_F(Render, MirroringScaleKeepsTheOutsideOfASolidInView)
{
    view.SetAmbientLight(0);
    view.SetFloodLight(100);
    auto object = add(cube(1.0f, {1, 1, 1}), -6.0);
    const QColor straight = at(draw(), 0.5, 0.5);
    expectColour(straight, 255, 255, 255);
    object->SetScale(-1.0);
    EXPECT_EQ(at(draw(), 0.5, 0.5), straight);
}

TEST_F(Render, WireframeDrawsTheEdgesOfTheFacesItWouldFill)
{
    add(square(1.0f, {1, 1, 1}));
    const int filled = coloured(draw(), Qt::black);
    view.SetWireframe(true);
    const QImage wire = draw();
    const int edges = coloured(wire, Qt::black);
    EXPECT_GT(edges, 0);
    EXPECT_LT(edges, filled / 3);
    EXPECT_EQ(at(wire, 0.35, 0.45), QColor(0, 0, 0)) << "inside a triangle";
    EXPECT_NE(wire.pixelColor(32 - 15, 32), QColor(0, 0, 0)) << "on the left edge";

    // A cube seen face on: the far face's edges, which would show inside the
    // near face, face away and are culled.
    objects->Remove(0);
    add(cube(1.0f, {1, 1, 1}), -6.0);
    const QImage box = draw();
    // The near face reaches 15.5 pixels right of the centre, the far one 11.
    EXPECT_NE(box.pixelColor(32 + 14, 32), QColor(0, 0, 0)) << "the near face's right edge";
    EXPECT_EQ(box.pixelColor(32 + 10, 32), QColor(0, 0, 0)) << "where the far face's right edge would be";
    EXPECT_EQ(box.pixelColor(32 + 11, 32), QColor(0, 0, 0)) << "where the far face's right edge would be";
}

TEST_F(Render, FogPullsDistantObjectsTowardsTheSky)
{
    struct Case {
        bool fog;
        int start;
        int expected[3];
    } cases[] = {
        {false, 0, {255, 0, 0}},
        {true, 0, {128, 0, 128}},   // halfway between the fog start and the far plane
        {true, 50, {255, 0, 0}},    // the fog starts at the object
        {true, 200, {255, 0, 0}},   // the fog starts beyond the far plane
        {true, -100, {64, 0, 191}}, // a start behind the camera thickens it
    };
    view.SetSkyColor(QColor(0, 0, 255));
    view.SetYon(100);
    add(unlit(square(20.0f, {1, 0, 0})), -50.0);
    for (const Case& c : cases) {
        view.SetFogVisible(c.fog);
        view.SetFogStart(c.start);
        SCOPED_TRACE(testing::Message() << "fog " << c.fog << " start " << c.start);
        expectColour(at(draw(), 0.5, 0.5), c.expected[0], c.expected[1], c.expected[2], 3);
    }
}

TEST_F(Render, TextureShowsTheRightWayUp)
{
    // Rows top-down: the upper half of the picture red, the lower half blue.
    auto m = std::make_shared<model::Model>();
    model::Texture t;
    t.width = 2;
    t.height = 4;
    t.repeatU = t.repeatV = false;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            t.rgba.insert(t.rgba.end(), {uint8_t(row < 2 ? 255 : 0), 0, uint8_t(row < 2 ? 0 : 255), 255});
    m->textures.push_back(t);
    m->meshes.push_back(unlit(square(1.0f, {1, 1, 1})));
    m->meshes[0].texture = 0;
    m->computeBounds();
    objects->Append(objectAt(m, 0.0, 0.0, -5.0));
    const QImage picture = draw();
    // The square spans about 15 pixels either side of the centre.
    expectColour(picture.pixelColor(32, 32 - 11), 255, 0, 0);
    expectColour(picture.pixelColor(32, 32 + 11), 0, 0, 255);
}

TEST_F(Render, TranslucentMeshBlendsOverOpaqueOnesWhateverTheOrder)
{
    add(unlit(square(1.0f, {1, 0, 0, 0.5f})), -4.0);
    add(unlit(square(1.0f, {0, 0, 1})), -6.0);
    expectColour(at(draw(), 0.5, 0.5), 128, 0, 127, 3);
    const QImage picture = draw();
    EXPECT_EQ(picture.pixelColor(32, 32).alpha(), 255) << "the picture stays opaque";
}

TEST_F(Render, LinesAndPointsAreDrawn)
{
    model::Mesh line;
    line.primitive = model::Primitive::Lines;
    line.vertices = {model::vertexAt(-1.0f, 0.0f, 0.0f), model::vertexAt(1.0f, 0.0f, 0.0f)};
    line.indices = {0, 1};
    add(line);
    const QImage lines = draw();
    EXPECT_GT(coloured(lines, Qt::black), 10);
    EXPECT_EQ(lines.pixelColor(32, 10), QColor(0, 0, 0));

    objects->Remove(0);
    model::Mesh points = line;
    points.primitive = model::Primitive::Points;
    points.indices = {0, 1};
    add(points);
    EXPECT_GT(coloured(draw(), Qt::black), 1);
}

TEST_F(Render, SmallObjectRightBeforeTheCameraShowsWhenHitherIsZero)
{
    add(square(0.01f, {1, 1, 1}), -0.05);
    EXPECT_NE(at(draw(), 0.5, 0.5), QColor(0, 0, 0));
}

TEST_F(Render, EveryLookThePreferencesAllowDrawsSensibly)
{
    struct Case {
        const char* what;
        int fieldOfView, hither, yon, fogStart, brightness;
        bool seen;
    } cases[] = {
        {"start look", 45, 0, 32767, 0, 90, true},
        {"field of view 0", 0, 0, 32767, 0, 90, true},
        {"field of view 180", 180, 0, 32767, 0, 90, true},
        {"field of view out of range", -30, 0, 32767, 0, 90, true},
        {"near plane beyond the object", 45, 6, 32767, 0, 90, false},
        {"near plane before the object", 45, 4, 32767, 0, 90, true},
        {"near plane at the far plane", 45, 32767, 32767, 0, 90, false},
        {"near plane beyond the far plane", 45, 30000, 100, 0, 90, false},
        {"far plane 0", 45, 0, 0, 0, 90, false},
        {"fog start beyond the far plane", 45, 0, 100, 32767, 90, true},
        {"brightness 0", 45, 0, 32767, 0, 0, true},
    };
    view.SetSkyColor(QColor(0, 0, 255));
    view.SetFogVisible(true);
    add(unlit(square(100.0f, {1, 0, 0})));
    for (const Case& c : cases) {
        view.SetFieldOfView(c.fieldOfView);
        view.SetHither(c.hither);
        view.SetYon(c.yon);
        view.SetFogStart(c.fogStart);
        view.SetAmbientLight(c.brightness);
        view.SetFloodLight(c.brightness);
        const QImage picture = draw();
        EXPECT_EQ(at(picture, 0.5, 0.5).red() > 0, c.seen) << c.what;
        EXPECT_EQ(at(picture, 0.5, 0.5).blue() > 200, !c.seen) << c.what;
    }
}

TEST_F(Render, BadGeometryAndPosesDrawNothingWrong)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    add(square(0.3f, {1, 1, 1}));  // the one good object, white
    // Red squares that must draw nothing stand before it; those drawn as far
    // as they can be stand behind it.
    auto before = [&](model::Mesh mesh) {
        objects->Append(objectAt(modelOf(std::move(mesh)), 0.0, 0.0, -4.0));
        return objects->Item(objects->Count() - 1);
    };
    auto behind = [&](std::shared_ptr<model::Model> m) {
        objects->Append(objectAt(std::move(m), 0.0, 0.0, -6.0));
        return objects->Item(objects->Count() - 1);
    };
    const model::Mesh red = square(1.0f, {1, 0, 0});

    objects->Append(std::make_shared<Object3D>());            // no geometry at all
    behind(std::make_shared<model::Model>());                  // a model without meshes
    model::Mesh degenerate = red;
    degenerate.indices = {0, 0, 1, 2, 2, 2};
    before(degenerate);
    model::Mesh badIndices = red;
    badIndices.indices = {0, 1, 7, 0, 2, 4000000000u, 1, 2};  // out of range, then a stray pair
    before(badIndices);
    model::Mesh nanVertex = red;
    nanVertex.vertices[2].position[1] = float(nan);
    before(nanVertex);
    before(red)->SetScale(1e300);
    before(red)->SetScale(0.0);
    before(red)->Position().X = nan;
    objects->Append(objectAt(modelOf(red), -1e31, 0.0, -5.0));  // huge and far to the left
    objects->Item(objects->Count() - 1)->SetScale(1e30);

    model::Mesh noSuchTexture = red;
    noSuchTexture.texture = 3;
    behind(modelOf(noSuchTexture));
    auto shortPicture = modelOf(red);
    shortPicture->textures.push_back({100, 100, model::Pixels(16, 255), true, true});
    shortPicture->meshes[0].texture = 0;
    behind(shortPicture);
    behind(modelOf(red))->Orientation() = {nan, 0.0, 0.0, 0.0};  // no turn
    auto self = std::make_shared<Group3D>();
    self->Append(self);  // a group holding itself
    objects->Append(self);

    const QImage picture = draw();
    self->Remove(0);
    ASSERT_FALSE(picture.isNull());
    expectColour(at(picture, 0.5, 0.5), 255, 255, 255);
    for (const auto& corner : {std::pair{0.02, 0.02}, {0.98, 0.02}, {0.02, 0.98}, {0.98, 0.98}})
        EXPECT_EQ(at(picture, corner.first, corner.second), QColor(0, 0, 0));
}

TEST_F(Render, CameraWithoutAFinitePoseShowsTheSky)
{
    add(square(1.0f, {1, 1, 1}));
    view.Camera()->Position().X = std::numeric_limits<double>::infinity();
    EXPECT_EQ(coloured(draw(), Qt::black), 0);
}

TEST(GpuCopies, OnePerSharedModelReleasedWhenNoObjectHoldsIt)
{
    view::OffscreenRenderer offscreen;
    ASSERT_TRUE(offscreen.isValid());
    Object3D camera;
    Group3D objects;
    const ViewLook look;
    auto shared = modelOf(square(1.0f, {1, 1, 1}));
    objects.Append(objectAt(shared, 0.0, 0.0, -5.0));
    objects.Append(objectAt(shared, 1.0, 0.0, -5.0));
    objects.Append(objectAt(modelOf(cube(1.0f, {1, 1, 1})), 0.0, 0.0, 5.0));  // behind the camera, still held
    ASSERT_TRUE(offscreen.draw(camera, &objects, look, QSize(kSide, kSide)));
    EXPECT_EQ(offscreen.renderer()->gpuModelCount(), 2u);

    objects.Remove(2);
    objects.Remove(0);
    ASSERT_TRUE(offscreen.draw(camera, &objects, look, QSize(kSide, kSide)));
    EXPECT_EQ(offscreen.renderer()->gpuModelCount(), 1u);
    objects.Remove(0);
    ASSERT_TRUE(offscreen.draw(camera, &objects, look, QSize(kSide, kSide)));
    EXPECT_EQ(offscreen.renderer()->gpuModelCount(), 0u);
}
