#pragma once

#include "Group3D.h"
#include "Object3D.h"
#include "ViewLook.h"

#include <QColor>
#include <QImage>
#include <QOpenGLWidget>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The 3D view control: a camera, a group of objects and the look of the view,
// drawn with OpenGL. The view draws them where they live: showScene() hands it
// those of the scene it shows (until then it has its own, empty ones), and the
// properties below read and write them there.
//
// Setting a property never draws; Update() does. Every getter gives the last
// value set, unchecked; drawing holds the values to what can be drawn:
//  - AmbientLight, FloodLight: brightness within 0..100 %, times the light's
//    colour. The ambient light falls on every lit surface alike; the flood
//    light shines from the camera along its view.
//  - FieldOfView: the vertical angle, within 1..179 degrees.
//  - Yon: the far plane. 0 or less: nothing but the sky is drawn.
//  - Hither: the near plane. At or beyond Yon: nothing but the sky. 0 or less:
//    just before the nearest object, but no nearer than Yon / 1,000,000.
//  - FogStart: with FogVisible, the fog thickens linearly towards the sky
//    colour from FogStart to Yon; a start at or beyond Yon shows no fog.
//  - Wireframe: the edges of the faces that would be filled (back faces stay
//    culled unless the object renders them).
// Objects are drawn with their pose (position, orientation, uniform scale);
// an object whose pose is not finite or has a scale of 0 is not drawn.
//
// Events are plain callbacks that the owner sets:
//  - Open: once, the first time the view is shown.
//  - lookChanged(), a signal: a property of the look was set through the view.
//  - MouseDown(x, y): a press of the left button; returning true asks for the
//    drag. While the button stays down MouseDrag(x, y) follows every move and
//    otherwise comes about 60 times a second by the clock with the current
//    point, however long drawing takes: a late repeat brings the steps missed
//    (up to half a second's worth), a move counting as its period's step.
//  - DropObject(file, action): a drop; `file` is the absolute path of the first
//    dropped item when it is a local file of an accepted type (AcceptFileDrop),
//    none otherwise. A drag that carries no such file is refused.
class Rb3DSpace : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit Rb3DSpace(QWidget* parent = nullptr);
    ~Rb3DSpace() override;

    // Shows the scene held by these: the view draws them from now on. None of
    // them may be null.
    void showScene(std::shared_ptr<Object3D> camera, std::shared_ptr<Group3D> objects,
                   std::shared_ptr<ViewLook> look);

    // The camera: always the same object.
    std::shared_ptr<Object3D> Camera() const;
    // The scene's objects: always the same group; none when no OpenGL context
    // can be had (the 3D engine is missing).
    std::shared_ptr<Group3D> Objects() const;

    // Draws the scene again, at once: when the view is on screen, the frame
    // is finished and shown when this returns, so that each call gets its own.
    void Update();

    // Only files of this document type (its name and extensions, such as
    // ".3dmf"; matched without regard to case) may be dropped on the view.
    void AcceptFileDrop(const QString& typeName, const QStringList& extensions);

    QColor SkyColor() const;
    void SetSkyColor(const QColor& c);
    QColor AmbientColor() const;
    void SetAmbientColor(const QColor& c);
    QColor FloodColor() const;
    void SetFloodColor(const QColor& c);
    int AmbientLight() const;  // brightness 0..100
    void SetAmbientLight(int v);
    int FloodLight() const;  // brightness 0..100
    void SetFloodLight(int v);
    int FieldOfView() const;  // degrees
    void SetFieldOfView(int v);
    int FogStart() const;
    void SetFogStart(int v);
    bool FogVisible() const;
    void SetFogVisible(bool on);
    int Hither() const;  // near plane distance
    void SetHither(int v);
    int Yon() const;  // far plane distance
    void SetYon(int v);
    bool Wireframe() const;
    void SetWireframe(bool on);

signals:
    void lookChanged();

public:
    std::function<void()> Open;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(const std::optional<std::string>& file, int action)> DropObject;

    // Renders the scene as it would be drawn, into an image of the given size,
    // without showing anything. A null image when there is no OpenGL, when
    // the size is empty or beyond 8192 pixels a side, or when OpenGL reports
    // an error.
    QImage renderToImage(const QSize& size);

    // Whether an OpenGL context can be created on this machine (probed once).
    // Tests may force the answer to play a machine without OpenGL.
    static bool engineAvailable();
    static void forceEngineAvailableForTesting(std::optional<bool> available);

    // implementation details below are the view's own
protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Sets one value of the look and says so.
    template <typename T> void setLook(T ViewLook::*field, const T& value);
    void repeatDrag();

    struct Impl;
    std::unique_ptr<Impl> d;
};
