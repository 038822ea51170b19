// How live the preferences window's sliders are: the field-of-view slider is
// dragged through its whole range by real pointer events (xdotool through the
// X server, as a person's mouse), over a 100k- and a 1M-triangle scene in the
// main window's 3D view. For every value the slider reports it prints the time
// from the pointer event to the finished frame that shows the value, beside
// the frame alone (Update to the finished frame, nothing else going on), and
// counts the values that no frame showed (dropped) and those that came while
// a frame was still owed to an earlier one (queued behind another).
//
// Run it on an X display (xvfb-run -a -s "-screen 0 1280x1024x24"); needs
// xdotool. LP_NUM_THREADS sets llvmpipe's threads; unset, every core is used.
#include "GeneratedScene.h"
#include "MainWindow.h"
#include "PreferencesWindow.h"
#include "Rb3DSpace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kAloneSamples = 25;
constexpr int kDragStepMs = 2;  // a fast hand: 500 pointer moves a second

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Pumps events until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The clock for everything: milliseconds since the start.
QElapsedTimer& benchClock()
{
    static QElapsedTimer timer;
    return timer;
}
double nowMs() { return double(benchClock().nsecsElapsed()) / 1e6; }

// Records each pointer move that reaches the slider.
class PointerMoves : public QObject {
public:
    double lastMs = 0.0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            lastMs = nowMs();
        return false;
    }
};

struct ValueChange {
    int value;
    double atMs;                    // when the pointer event that made it arrived
    bool frameOwed;                 // an earlier value was still waiting for its frame
    std::optional<double> shownMs;  // when a frame showing it was finished
};

struct Frame {
    double atMs;
    int fieldOfView;
};

struct Result {
    std::vector<ValueChange> changes;
    std::vector<Frame> frames;
    std::vector<double> aloneMs;
};

// The frame alone: Update, then the finished frame, with nothing else to do.
std::vector<double> framesAlone(Rb3DSpace& view, int samples)
{
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        bool swapped = false;
        const auto connection = QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&] { swapped = true; });
        const double start = nowMs();
        view.Update();
        waitFor([&] { return swapped; });
        times.push_back(nowMs() - start);
        QObject::disconnect(connection);
    }
    return times;
}

Result dragThroughTheRange(Rb3DSpace& view, QSlider& slider)
{
    Result result;
    result.aloneMs = framesAlone(view, kAloneSamples);

    // The thumb at the start of the track, the view showing it.
    slider.setValue(0);
    waitFor([] { return false; }, 300);
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = option.sliderValue = slider.value();
    const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const QPoint from = slider.mapToGlobal(handle.center());
    const int track = slider.width() - handle.width() + 4;

    PointerMoves moves;
    slider.installEventFilter(&moves);
    // A drag moves the thumb, then changes the value (the window's handler):
    // the change is recorded as the thumb moves, before the handler runs.
    const auto valueConnection = QObject::connect(&slider, &QSlider::sliderMoved, [&](int value) {
        const bool owed = !result.changes.empty() && !result.changes.back().shownMs;
        result.changes.push_back({value, moves.lastMs, owed, std::nullopt});
    });
    const auto frameConnection = QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&] {
        const double at = nowMs();
        result.frames.push_back({at, view.FieldOfView()});
        for (ValueChange& change : result.changes)
            if (!change.shownMs && change.value == view.FieldOfView())
                change.shownMs = at;
    });

    QStringList script = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int dx = 1; dx <= track; ++dx)
        script << "mousemove" << QString::number(from.x() + dx) << QString::number(from.y()) << "sleep"
               << QString::number(kDragStepMs / 1000.0, 'f', 3);
    script << "mouseup" << "1";
    QProcess xdotool;
    xdotool.start("xdotool", script);
    if (!xdotool.waitForStarted()) {
        std::fprintf(stderr, "xdotool could not be started\n");
        std::exit(1);
    }
    waitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 120000);
    waitFor([] { return false; }, 500);  // the last frames
    QObject::disconnect(valueConnection);
    QObject::disconnect(frameConnection);
    slider.removeEventFilter(&moves);
    if (slider.value() != slider.maximum())
        std::fprintf(stderr, "the drag ended at %d, not at %d\n", slider.value(), slider.maximum());

    const std::vector<double> after = framesAlone(view, kAloneSamples);
    result.aloneMs.insert(result.aloneMs.end(), after.begin(), after.end());
    return result;
}

void report(size_t triangles, const Result& r)
{
    std::vector<double> latency;
    int dropped = 0;
    int queued = 0;
    for (const ValueChange& change : r.changes) {
        if (change.shownMs)
            latency.push_back(*change.shownMs - change.atMs);
        else
            ++dropped;
        queued += change.frameOwed;
    }
    const double alone = percentile(r.aloneMs, 0.5);
    std::printf("\n%zu triangles, FieldSlider dragged 0 to 180\n", triangles);
    std::printf("  frame alone (Update to frame)      median %7.2f ms  90%% %7.2f ms\n", alone,
                percentile(r.aloneMs, 0.9));
    std::printf("  value change to its frame          median %7.2f ms  90%% %7.2f ms  max %7.2f ms  (%.2fx the frame alone)\n",
                percentile(latency, 0.5), percentile(latency, 0.9), percentile(latency, 1.0),
                percentile(latency, 0.5) / alone);
    std::printf("  value changes %zu, frames %zu, dropped %d, queued behind another %d\n", r.changes.size(),
                r.frames.size(), dropped, queued);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", QByteArray::number(std::max(1u, std::thread::hardware_concurrency())));
    QApplication app(argc, argv);
    benchClock().start();

    MainWindow* main = MainWindow::instance();
    main->move(0, 0);
    main->show();
    Rb3DSpace& view = *main->view();
    if (!view.Objects()) {
        std::fprintf(stderr, "No OpenGL\n");
        return 1;
    }
    PreferencesWindow* preferences = PreferencesWindow::instance();
    preferences->move(main->frameGeometry().right() + 10, 0);
    preferences->show();
    auto& slider = *preferences->findChild<QSlider*>("FieldSlider");
    std::printf("3D view %dx%d pixels, llvmpipe threads: %s\n", view.width(), view.height(),
                qgetenv("LP_NUM_THREADS").constData());

    for (const size_t wanted : {size_t(100'000), size_t(1'000'000)}) {
        const auto sphere = generatedSphere(wanted);
        showAlone(*view.Objects(), sphere);
        framesAlone(view, 3);  // the upload
        report(sphere->triangleCount(), dragThroughTheRange(view, slider));
    }
    return 0;
}
