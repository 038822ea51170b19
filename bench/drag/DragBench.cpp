// How fast a held drag turns the camera: the mouse is pressed in the main
// window's 3D view, moved 100 pixels aside and held there for three seconds,
// over a sphere of 10k and one of 2M triangles. Prints the drag steps and the
// frames a second; the steps should not depend on the scene's weight.
//
// Run it on an X display (xvfb-run -a -s "-screen 0 1280x1024x24").
// LP_NUM_THREADS sets llvmpipe's threads; unset, every core is used.
#include "GeneratedScene.h"
#include "MainWindow.h"
#include "Rb3DSpace.h"
#include "SceneModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr int kHeldMs = 3000;

void sendMouse(QWidget& view, QEvent::Type type, QPoint point)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), view.mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", QByteArray::number(std::max(1u, std::thread::hardware_concurrency())));
    QApplication app(argc, argv);
    MainWindow* main = MainWindow::instance();
    main->show();
    Rb3DSpace& view = *main->view();
    if (!view.Objects()) {
        std::fprintf(stderr, "No OpenGL\n");
        return 1;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    int steps = 0;
    int frames = 0;
    const auto handler = view.MouseDrag;
    view.MouseDrag = [&steps, handler](int x, int y) {
        ++steps;
        handler(x, y);
    };
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });

    std::printf("3D view %dx%d pixels, llvmpipe threads: %s\n", view.width(), view.height(),
                qgetenv("LP_NUM_THREADS").constData());
    std::printf("triangles  drag steps/s  frames/s\n");
    for (const size_t wanted : {size_t(10'000), size_t(2'000'000)}) {
        const auto sphere = generatedSphere(wanted);
        showAlone(*view.Objects(), sphere);
        main->scene().selectCamera();
        view.Update();  // the upload

        const QPoint centre(view.width() / 2, view.height() / 2);
        steps = 0;
        frames = 0;
        QElapsedTimer held;
        held.start();
        sendMouse(view, QEvent::MouseButtonPress, centre);
        sendMouse(view, QEvent::MouseMove, centre + QPoint(100, 0));
        while (held.elapsed() < kHeldMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sendMouse(view, QEvent::MouseButtonRelease, centre + QPoint(100, 0));
        const double seconds = double(held.elapsed()) / 1000.0;
        std::printf("%9zu  %12.1f  %8.1f\n", sphere->triangleCount(), steps / seconds, frames / seconds);
    }
    return 0;
}
