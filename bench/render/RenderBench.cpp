// Frame times of the renderer under Mesa's software OpenGL (run it under
// xvfb-run when there is no display):
//   orvantis-bench-render                       the figures; at 1M triangles and
//                                               more also the time from a binary
//                                               file to its first frame in a
//                                               shown view
//   orvantis-bench-render FILE OUT.png [WxH]    renders a 3DMF file as a newly
//                                               added object is first shown
// LP_NUM_THREADS sets llvmpipe's threads; unset, every core is used.
#include "BareLoop.h"
#include "CameraMoves.h"
#include "GeneratedScene.h"
#include "MeshFiles.h"
#include "OffscreenRenderer.h"
#include "Rb3DSpace.h"
#include "ViewLook.h"
#include "io/Reader3DMF.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QSize kFrameSize(640, 480);

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Median of `count` timings of each of `frames`, in milliseconds. The frames
// take turns, so that a change in the machine's load falls on all of them.
std::vector<double> medianMs(int count, const std::vector<std::function<void()>>& frames)
{
    std::vector<std::vector<double>> times(frames.size());
    for (int i = 0; i < count; ++i)
        for (size_t f = 0; f < frames.size(); ++f) {
            const auto start = Clock::now();
            frames[f]();
            times[f].push_back(msSince(start));
        }
    std::vector<double> medians;
    for (const auto& t : times)
        medians.push_back(median(t));
    return medians;
}

std::shared_ptr<Object3D> placed(std::shared_ptr<const model::Model> m)
{
    auto object = std::make_shared<Object3D>();
    object->addModel(std::move(m));
    object->Position().Z = kSphereDistance;  // ahead of a camera at rest
    return object;
}

// Waits for the frames of a shown view, one at a time.
class Frames {
public:
    explicit Frames(Rb3DSpace& view) { QObject::connect(&view, &QOpenGLWidget::frameSwapped, [this] { swapped_ = true; }); }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;
    void wait()
    {
        while (!swapped_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        swapped_ = false;
    }

private:
    bool swapped_ = false;
};

// The time from a mouse move in a shown view to the frame it asked for.
double dragToFrameMs(const std::shared_ptr<const model::Model>& sphere, int samples)
{
    Rb3DSpace view;
    view.resize(kFrameSize);
    view.Objects()->Append(placed(sphere));
    view.MouseDown = [](int, int) { return true; };
    view.MouseDrag = [&](int, int) {
        view.Camera()->Yaw(0.001);
        view.Update();
    };
    Frames frames(view);
    view.show();
    frames.wait();
    const auto send = [&](QEvent::Type type, QPoint p) {
        QMouseEvent e(type, QPointF(p), view.mapToGlobal(QPointF(p)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    };
    send(QEvent::MouseButtonPress, {320, 240});
    int x = 320;
    const double ms = medianMs(samples, {[&] {
        send(QEvent::MouseMove, {++x, 240});
        frames.wait();
    }})[0];
    send(QEvent::MouseButtonRelease, {x, 240});
    return ms;
}

struct FileToFrame {
    double readMs = 0;
    double firstFrameMs = 0;  // from the start of the read to the first frame's swap
    double steadyMs = 0;      // a frame of the same view afterwards
};

// As when the program is given the file on the command line: its view is up
// (the window shows at launch), the file is read, added to the view and
// framed, and the view's first frame with it is waited for. Then the view's
// next frames are timed.
FileToFrame fileToFrame(const std::string& path, int samples)
{
    FileToFrame out;
    Rb3DSpace view;
    view.resize(kFrameSize);
    Frames frames(view);
    view.show();
    frames.wait();

    const auto start = Clock::now();
    const tmf::ReadResult read = tmf::readFile(path);
    out.readMs = msSince(start);
    if (!read.model)
        return out;
    auto object = std::make_shared<Object3D>();
    object->addModel(read.model);
    view.Objects()->Append(object);
    if (const std::optional<Bounds3D> bounds = object->ComputeBounds())
        moveCameraToSee(*view.Camera(), *bounds);
    view.Update();
    frames.wait();
    out.firstFrameMs = msSince(start);
    out.steadyMs = medianMs(samples, {[&] {
        view.Update();
        frames.wait();
    }})[0];
    return out;
}

int measure()
{
    std::printf("Frames of %dx%d pixels, llvmpipe threads: %s\n", kFrameSize.width(), kFrameSize.height(),
        qgetenv("LP_NUM_THREADS").constData());
    view::OffscreenRenderer offscreen;
    if (!offscreen.isValid()) {
        std::fprintf(stderr, "No OpenGL 3.3 core context\n");
        return 1;
    }
    const QTemporaryDir temporary;
    const std::string folder = QFile::encodeName(temporary.path()).toStdString();
    for (const size_t wanted : {size_t(100'000), size_t(1'000'000), size_t(4'000'000)}) {
        const auto sphere = generatedSphere(wanted);
        const size_t triangles = sphere->triangleCount();
        const int samples = triangles > 2'000'000 ? 7 : 11;
        Object3D camera;
        Group3D objects;
        objects.Append(placed(sphere));
        ViewLook filled;
        ViewLook fogged;
        fogged.fogVisible = true;
        fogged.fogStart = 1;
        fogged.yon = 4;
        ViewLook wire;
        wire.wireframe = true;
        const auto frameOf = [&](const ViewLook& look) {
            return [&] { offscreen.draw(camera, &objects, look, kFrameSize); };
        };

        const auto start = Clock::now();
        frameOf(filled)();
        const double upload = msSince(start);

        BareLoop bare(sphere->meshes[0], kFrameSize);
        const view::Lens lens = view::lensFor(ViewLook{}, kSphereDistance - 1.0);
        const Matrix4 mvp = view::perspective(lens, double(kFrameSize.width()) / kFrameSize.height()) *
                            Matrix4::translation({0.0, 0.0, -kSphereDistance});
        float mvpf[16];
        std::transform(mvp.m.begin(), mvp.m.end(), mvpf, [](double v) { return float(v); });

        const std::vector<double> ms = medianMs(samples, {[&] { bare.drawFrame(mvpf); }, frameOf(filled), frameOf(fogged), frameOf(wire)});
        const double ceiling = ms[0];
        const double drag = dragToFrameMs(sphere, samples);
        std::printf("\n%zu triangles (first frame, with the upload, %.0f ms)\n", triangles, upload);
        std::printf("  bare loop        %8.2f ms  %6.2f M triangles/s\n", ceiling, triangles / ceiling / 1000.0);
        const double filledRatio = ms[1] / ceiling;
        std::printf("  filled           %8.2f ms  %5.2fx the bare loop", ms[1], filledRatio);
        if (triangles >= 1'000'000)
            std::printf(" (<= 1.25 %s)", filledRatio <= 1.25 ? "met" : "MISSED");
        std::printf("\n");
        std::printf("  filled, fog on   %8.2f ms  %5.2fx fog off\n", ms[2], ms[2] / ms[1]);
        std::printf("  wireframe        %8.2f ms  %5.2fx filled\n", ms[3], ms[3] / ms[1]);
        std::printf("  drag to frame    %8.2f ms  (shown view)\n", drag);
        if (triangles >= 1'000'000) {
            const std::string file = writeBinaryMesh(folder, triangles);
            const FileToFrame f = fileToFrame(file, samples);
            std::filesystem::remove(file);
            const double ratio = (f.firstFrameMs - f.readMs) / f.steadyMs;
            std::printf("  file to frame    %8.2f ms  read %.2f ms + %.2fx a steady frame of %.2f ms (<= 1.50 %s)\n",
                f.firstFrameMs, f.readMs, ratio, f.steadyMs, ratio <= 1.5 ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }
    return 0;
}

// Reads the file, adds it to a view with the start look and the camera at its
// start pose, brings the camera to it as a newly added object is brought, and
// writes the picture.
int renderFile(const QString& path, const QString& out, const QString& sizeText)
{
    QSize size = kFrameSize;
    if (!sizeText.isEmpty()) {
        const QRegularExpressionMatch m = QRegularExpression("^(\\d+)x(\\d+)$").match(sizeText);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "Size must be WIDTHxHEIGHT, not %s\n", qPrintable(sizeText));
            return 2;
        }
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    const auto start = Clock::now();
    const tmf::ReadResult read = tmf::readFile(QFile::encodeName(path).toStdString());
    if (!read.model) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), read.error.c_str());
        return 1;
    }
    for (const std::string& w : read.warnings)
        std::fprintf(stderr, "warning: %s\n", w.c_str());
    const double readMs = msSince(start);

    Rb3DSpace view;
    auto object = std::make_shared<Object3D>();
    object->addModel(read.model);
    view.Objects()->Append(object);
    const auto camera = view.Camera();
    camera->Position() = {0.0, 0.0, 0.0};
    camera->Orientation() = {0.0, 0.0, 1.0, 0.0};
    if (const std::optional<Bounds3D> bounds = object->ComputeBounds())
        moveCameraToSee(*camera, *bounds);
    const QImage picture = view.renderToImage(size);
    if (picture.isNull() || !picture.save(out)) {
        std::fprintf(stderr, "Could not render or write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: %zu triangles, %zu lines, %zu points; read in %.1f ms\n", qPrintable(path),
        read.model->triangleCount(), read.model->lineCount(), read.model->pointCount(), readMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", QByteArray::number(std::max(1u, std::thread::hardware_concurrency())));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 || args.size() == 4)
        return renderFile(args[1], args[2], args.value(3));
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: %s [FILE OUT.png [WIDTHxHEIGHT]]\n", argv[0]);
        return 2;
    }
    return measure();
}
