#include "Rb3DSpace.h"

#include "OffscreenRenderer.h"
#include "SceneRenderer.h"
#include "ScopedCurrentContext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr int kDragRepeatMs = 16;  // about 60 times a second
// A stall longer than half a second is not made up.
constexpr qint64 kMostDragStepsAtOnce = 500 / kDragRepeatMs;

std::optional<bool>& forcedEngine()
{
    static std::optional<bool> forced;
    return forced;
}

bool probeEngine()
{
    QOpenGLContext context;
    context.setFormat(view::SceneRenderer::surfaceFormat());
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid())
        return false;
    const view::ScopedCurrentContext current(context, &surface);
    return current.isCurrent() && context.format().version() >= qMakePair(3, 3)
        && QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&context) != nullptr;
}

}  // namespace

struct Rb3DSpace::Impl {
    std::shared_ptr<Object3D> camera = std::make_shared<Object3D>();
    std::shared_ptr<Group3D> objects = std::make_shared<Group3D>();
    std::shared_ptr<ViewLook> look = std::make_shared<ViewLook>();
    std::unique_ptr<view::SceneRenderer> renderer;  // lives in the widget's context
    std::unique_ptr<view::OffscreenRenderer> offscreen;
    QStringList dropExtensions;  // lower case, each starting with a dot
    bool opened = false;
    bool dragging = false;
    QPoint dragPoint;
    QTimer dragRepeat;
    QElapsedTimer dragClock;  // since the press
    qint64 dragSteps = 0;     // delivered since the press
    bool holdingFrames = false;  // while repeats are made up: only the last one draws
    bool glErrorReported = false;

    bool acceptsFile(const QString& path) const
    {
        const QString name = QFileInfo(path).fileName();
        return std::any_of(dropExtensions.begin(), dropExtensions.end(),
            [&](const QString& ext) { return name.endsWith(ext, Qt::CaseInsensitive); });
    }
};

Rb3DSpace::Rb3DSpace(QWidget* parent)
    : QOpenGLWidget(parent)
    , d(std::make_unique<Impl>())
{
    setFormat(view::SceneRenderer::surfaceFormat());
    d->dragRepeat.setInterval(kDragRepeatMs);
    d->dragRepeat.setTimerType(Qt::PreciseTimer);
    connect(&d->dragRepeat, &QTimer::timeout, this, [this] { repeatDrag(); });
}

Rb3DSpace::~Rb3DSpace()
{
    d->offscreen.reset();
    // The base class destroys the context after this body: it must no longer reach d.
    if (QOpenGLContext* c = context())
        disconnect(c, nullptr, this, nullptr);
    if (d->renderer) {
        makeCurrent();
        d->renderer.reset();
        doneCurrent();
    }
}

void Rb3DSpace::showScene(std::shared_ptr<Object3D> camera, std::shared_ptr<Group3D> objects,
                          std::shared_ptr<ViewLook> look)
{
    d->camera = std::move(camera);
    d->objects = std::move(objects);
    d->look = std::move(look);
}

std::shared_ptr<Object3D> Rb3DSpace::Camera() const { return d->camera; }

std::shared_ptr<Group3D> Rb3DSpace::Objects() const
{
    return engineAvailable() ? d->objects : nullptr;
}

void Rb3DSpace::Update()
{
    // The window composes the view's frame into its own. Left to Qt, the frame
    // waits for the next turn of the event loop, and so does repaint() when the
    // window was composed less than a screen refresh ago: values set meanwhile
    // (two pointer moves taken in one turn) would share one frame. Syncing the
    // window now draws and shows this one before the next value can be set;
    // the request that update() posted would only compose the same frame again.
    update();
    if (d->holdingFrames)
        return;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window(), &request);
    QCoreApplication::removePostedEvents(window(), QEvent::UpdateRequest);
}

void Rb3DSpace::AcceptFileDrop(const QString& /*typeName*/, const QStringList& extensions)
{
    for (const QString& ext : extensions)
        if (!ext.isEmpty())
            d->dropExtensions << (ext.startsWith('.') ? ext : '.' + ext).toLower();
    setAcceptDrops(true);
}

template <typename T> void Rb3DSpace::setLook(T ViewLook::*field, const T& value)
{
    d->look.get()->*field = value;
    emit lookChanged();
}

QColor Rb3DSpace::SkyColor() const { return d->look->sky; }
void Rb3DSpace::SetSkyColor(const QColor& c) { setLook(&ViewLook::sky, c); }
QColor Rb3DSpace::AmbientColor() const { return d->look->ambientColor; }
void Rb3DSpace::SetAmbientColor(const QColor& c) { setLook(&ViewLook::ambientColor, c); }
QColor Rb3DSpace::FloodColor() const { return d->look->floodColor; }
void Rb3DSpace::SetFloodColor(const QColor& c) { setLook(&ViewLook::floodColor, c); }
int Rb3DSpace::AmbientLight() const { return d->look->ambientLight; }
void Rb3DSpace::SetAmbientLight(int v) { setLook(&ViewLook::ambientLight, v); }
int Rb3DSpace::FloodLight() const { return d->look->floodLight; }
void Rb3DSpace::SetFloodLight(int v) { setLook(&ViewLook::floodLight, v); }
int Rb3DSpace::FieldOfView() const { return d->look->fieldOfView; }
void Rb3DSpace::SetFieldOfView(int v) { setLook(&ViewLook::fieldOfView, v); }
int Rb3DSpace::FogStart() const { return d->look->fogStart; }
void Rb3DSpace::SetFogStart(int v) { setLook(&ViewLook::fogStart, v); }
bool Rb3DSpace::FogVisible() const { return d->look->fogVisible; }
void Rb3DSpace::SetFogVisible(bool on) { setLook(&ViewLook::fogVisible, on); }
int Rb3DSpace::Hither() const { return d->look->hither; }
void Rb3DSpace::SetHither(int v) { setLook(&ViewLook::hither, v); }
int Rb3DSpace::Yon() const { return d->look->yon; }
void Rb3DSpace::SetYon(int v) { setLook(&ViewLook::yon, v); }
bool Rb3DSpace::Wireframe() const { return d->look->wireframe; }
void Rb3DSpace::SetWireframe(bool on) { setLook(&ViewLook::wireframe, on); }

QImage Rb3DSpace::renderToImage(const QSize& size)
{
    if (!engineAvailable())
        return {};
    if (!d->offscreen)
        d->offscreen = std::make_unique<view::OffscreenRenderer>();
    if (!d->offscreen->draw(*d->camera, d->objects.get(), *d->look, size))
        return {};
    return d->offscreen->image();
}

bool Rb3DSpace::engineAvailable()
{
    if (forcedEngine())
        return *forcedEngine();
    static std::optional<bool> probed;
    if (!probed && qGuiApp)
        probed = probeEngine();
    return probed.value_or(false);
}

void Rb3DSpace::forceEngineAvailableForTesting(std::optional<bool> available) { forcedEngine() = available; }

void Rb3DSpace::initializeGL()
{
    if (!engineAvailable())
        return;
    d->renderer = std::make_unique<view::SceneRenderer>();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        d->renderer.reset();
        doneCurrent();
    });
}

void Rb3DSpace::paintGL()
{
    if (!d->renderer || !d->renderer->isValid())
        return;
    // The framebuffer has the screen's pixels, the widget's size is in the
    // window's: on a 2x screen the scene is drawn at twice the widget's size.
    const qreal ratio = devicePixelRatioF();
    const GLenum error = d->renderer->render(*d->camera, d->objects.get(), *d->look, size() * ratio, ratio);
    if (error != GL_NO_ERROR && !d->glErrorReported) {
        d->glErrorReported = true;
        qWarning("Rb3DSpace: OpenGL error 0x%x while drawing the scene", error);
    }
}

void Rb3DSpace::showEvent(QShowEvent* e)
{
    QOpenGLWidget::showEvent(e);
    if (d->opened)
        return;
    d->opened = true;
    if (Open)
        Open();
}

void Rb3DSpace::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    d->dragging = MouseDown && MouseDown(p.x(), p.y());
    if (d->dragging) {
        d->dragPoint = p;
        d->dragClock.start();
        d->dragSteps = 0;
        d->dragRepeat.start();
    }
}

void Rb3DSpace::mouseMoveEvent(QMouseEvent* e)
{
    if (!d->dragging)
        return;
    d->dragPoint = e->position().toPoint();
    // A move is answered at once, as the step of the clock's period it falls in.
    d->dragSteps = std::min(d->dragSteps + 1, d->dragClock.elapsed() / kDragRepeatMs + 1);
    if (MouseDrag)
        MouseDrag(d->dragPoint.x(), d->dragPoint.y());
}

// While the mouse rests the drag goes by the clock: every step owed since the
// press is delivered, however late the repeat comes (a heavy scene takes long
// to draw), so the motion keeps its pace; the view draws the last one.
void Rb3DSpace::repeatDrag()
{
    const qint64 owed = d->dragClock.elapsed() / kDragRepeatMs;
    const qint64 steps = std::min(owed - d->dragSteps, kMostDragStepsAtOnce);
    d->dragSteps = std::max(d->dragSteps, owed);
    for (qint64 i = 0; i < steps && d->dragging && MouseDrag; ++i) {
        d->holdingFrames = i + 1 < steps;
        MouseDrag(d->dragPoint.x(), d->dragPoint.y());
    }
    d->holdingFrames = false;
}

void Rb3DSpace::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    d->dragging = false;
    d->dragRepeat.stop();
}

void Rb3DSpace::dragEnterEvent(QDragEnterEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [&](const QUrl& u) { return u.isLocalFile() && d->acceptsFile(u.toLocalFile()); }))
        e->acceptProposedAction();
}

void Rb3DSpace::dropEvent(QDropEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    std::optional<std::string> file;
    if (!urls.isEmpty() && urls.first().isLocalFile() && d->acceptsFile(urls.first().toLocalFile()))
        file = QFile::encodeName(QFileInfo(urls.first().toLocalFile()).absoluteFilePath()).toStdString();
    e->acceptProposedAction();
    if (DropObject)
        DropObject(file, int(e->dropAction()));
}
