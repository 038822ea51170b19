/*
 * Implements Services on Qt widgets and adds the header's dialog helpers. Dialogs are parented to
 * frontWindow(). MsgBox, Beep and BringToFront go through onUserInterfaceThread and so may be
 * called from worker threads; the other services run on whatever thread calls them.
 * runInBackground combines a detached worker thread, an InputBlocker and a local event loop polled
 * by a timer. saveDialogFor and dialogFilterFor both read the registered FileType's extension
 * list.
 */
#include "QtServices.h"

#include "ApplicationExtras.h"
#include "FileType.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <thread>

namespace {

// Runs `work` on the user-interface thread and waits for it.
template <typename Work> void onUserInterfaceThread(Work work)
{
    // Without an application object there is no event loop to post to, so the work runs directly;
    // a blocking queued call from the user-interface thread itself would wait on its own loop for
    // ever, hence the thread check.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

// The active window first; otherwise the first visible, unminimised top-level widget in Qt's list
// order; null when there is none, and dialogs then open without a parent.
QWidget* frontWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized())
            return window;
    return nullptr;
}

// While it lives, the person's input reaches no window but `open`'s.
class InputBlocker : public QObject {
public:
    // Installed on the application object, the filter sees the events of every object; the
    // destructor removes it, so blocking lasts exactly as long as the blocker lives.
    InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }
    QPointer<QWidget> open;

protected:
    // Listed input kinds are swallowed (true) unless they target `open` or a widget inside it;
    // while `open` is null, or after its dialog is destroyed and the QPointer clears, all of them
    // are swallowed. Other events, painting among them, pass, so windows keep redrawing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Close:
        case QEvent::Drop: {
            auto* widget = qobject_cast<QWidget*>(watched);
            return !(open && widget && (widget == open || open->isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }
};

}  // namespace

void QtServices::MsgBox(const QString& text, const QString& details)
{
    // Capturing by reference holds because onUserInterfaceThread returns only once the box is
    // dismissed.
    onUserInterfaceThread([&text, &details] {
        QMessageBox box(QMessageBox::NoIcon, ApplicationNameMBS(), text, QMessageBox::Ok, frontWindow());
        box.setInformativeText(details);
        box.exec();
    });
}

void QtServices::Beep()
{
    onUserInterfaceThread([] { QApplication::beep(); });
}

void QtServices::BringToFront()
{
    onUserInterfaceThread([] {
        if (QWidget* window = frontWindow()) {
            window->raise();
            window->activateWindow();
        }
    });
}

std::optional<FolderItem> QtServices::GetOpenFolderItem(const QString& filter)
{
    const QString path =
        QFileDialog::getOpenFileName(frontWindow(), QString(), QString(), dialogFilterFor(filter));
    return GetFolderItem(path);
}

std::optional<FolderItem> QtServices::GetSaveFolderItem(const QString& filter, const QString& defaultName)
{
    const std::unique_ptr<QFileDialog> dialog = saveDialogFor(filter, defaultName, frontWindow());
    // A dialog accepted with no selected file counts as cancelled too.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return GetFolderItem(dialog->selectedFiles().first());
}

bool QtServices::SelectColor(QColor& color, const QString& prompt)
{
    const QColor chosen = QColorDialog::getColor(color, frontWindow(), prompt);
    // getColor gives an invalid colour on cancel, which leaves `color` as it was.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

// A page that cannot be opened shows nothing, and says nothing on the terminal
// either: the desktop's opener runs with its output discarded, and Qt's own
// search for a browser, where there is no opener, keeps its warning.
void QtServices::ShowURL(const QString& url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        !opener.isEmpty()) {
        QProcess process;
        process.setProgram(opener);
        process.setArguments({url});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.startDetached();
        return;
    }
#endif
    // A handler that drops every message silences only this one openUrl call; the previous handler
    // is put back straight after.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QDesktopServices::openUrl(QUrl(url));
    qInstallMessageHandler(previous);
}

ModifierKeys QtServices::modifierKeys()
{
    return modifierKeysFrom(QGuiApplication::queryKeyboardModifiers());
}

QSize QtServices::mainScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

void QtServices::runModal(QDialog* dialog, QWidget* parent)
{
    if (parent) {
        // A sheet: over its parent's top edge, modal to the parent alone, and
        // with no title bar, so that no window manager gives it buttons (some
        // keep them whatever the hints, and minimising a sheet would hide its
        // blocked parent with it). A one-pixel frame sets it off.
        dialog->setParent(parent, Qt::Dialog | Qt::FramelessWindowHint);
        dialog->setWindowModality(Qt::WindowModal);
        const QRect frame = parent->geometry();
        dialog->adjustSize();
        // Sized first, since the centring needs the width: a parent at x 100, 800 wide, and a
        // dialog 300 wide give x = 100 + (800 - 300) / 2 = 350, at the parent's top.
        dialog->move(frame.x() + (frame.width() - dialog->width()) / 2, frame.y());
        const QString edgeName = QStringLiteral("SheetEdge");
        // Found by name, so running the same dialog as a sheet again reuses its frame instead of
        // stacking another; it is refitted to the dialog each time.
        auto* edge = dialog->findChild<QFrame*>(edgeName, Qt::FindDirectChildrenOnly);
        if (!edge) {
            edge = new QFrame(dialog);
            edge->setObjectName(edgeName);
            edge->setFrameStyle(QFrame::Box | QFrame::Plain);
            // Transparent to the mouse and below the other children, the frame only draws its box.
            edge->setAttribute(Qt::WA_TransparentForMouseEvents);
            edge->lower();
        }
        edge->setGeometry(dialog->rect());
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
    }
    dialog->exec();
}

bool QtServices::runInBackground(std::function<void()> work, const QString& what)
{
    // Shared with the worker, because after a cancel the detached thread outlives this call; the
    // flag lives as long as either side holds it.
    const auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([work = std::move(work), done] {
        work();
        *done = true;
    }).detach();

    InputBlocker blocker;
    QEventLoop loop;
    bool cancelled = false;
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    // A 10 ms timer polls the flag; the same tick raises the progress dialog once 500 ms have
    // passed. Work of 200 ms ends the loop at about the twentieth tick, and no dialog ever shows.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (*done) {
            loop.quit();
        } else if (!progress && clock.elapsed() >= 500) {
            progress = std::make_unique<QProgressDialog>(frontWindow());
            progress->setWindowTitle(ApplicationNameMBS());
            progress->setLabelText(what);
            progress->setRange(0, 0);
            progress->setWindowModality(Qt::ApplicationModal);
            QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
                cancelled = true;
                loop.quit();
            });
            // Only now does input get through, and only to the progress dialog, so its Cancel
            // button works.
            blocker.open = progress.get();
            progress->show();
        }
    });
    look.start(10);
    loop.exec();
    // Ended otherwise (the program quits): given up as well.
    return !cancelled && *done;
}

ModifierKeys modifierKeysFrom(Qt::KeyboardModifiers modifiers)
{
#ifdef Q_OS_MACOS
    const bool option = modifiers & Qt::AltModifier;
#else
    const bool option = modifiers & (Qt::AltModifier | Qt::MetaModifier);
#endif
    return {option, bool(modifiers & Qt::ControlModifier), bool(modifiers & Qt::ShiftModifier)};
}

std::unique_ptr<QFileDialog> saveDialogFor(const QString& typeName, const QString& defaultName,
                                           QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), defaultName, dialogFilterFor(typeName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (const std::optional<FileType> type = FileType::registered(typeName);
        type && !type->extensionList().isEmpty())
        dialog->setDefaultSuffix(type->extensionList().first().mid(1));
    return dialog;
}

QString dialogFilterFor(const QString& typeName)
{
    const std::optional<FileType> type = FileType::registered(typeName);
    if (!type || type->extensionList().isEmpty())
        return QString();
    QStringList patterns;
    for (const QString& ending : type->extensionList())
        patterns << QLatin1Char('*') + ending << QLatin1Char('*') + ending.toUpper();
    return QStringLiteral("%1 (%2)").arg(type->Name, patterns.join(QLatin1Char(' ')));
}
