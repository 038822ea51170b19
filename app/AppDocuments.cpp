// The documents App opens and saves: a 3DMF file added to the scene as a new
// object, and the ".scene" documents.
#include "App.h"

#include "ApplicationExtras.h"
#include "CameraMoves.h"
#include "Localised.h"
#include "MainWindow.h"
#include "QuestionWindow.h"
#include "Rb3DSpace.h"
#include "SceneDocument.h"
#include "SceneModel.h"
#include "Services.h"

#include <QPointer>

namespace {

// Failing records reported each by its own message; the rest share one.
constexpr int recordMessagesShown = 3;

SceneModel& scene() { return MainWindow::instance()->scene(); }

// The question with its first "%FILENAME%" replaced by the file's name.
QString questionAbout(const FolderItem& file)
{
    const QString placeholder = QStringLiteral("%FILENAME%");
    QString question = App::AutomaticallyMoveMessage();
    if (const qsizetype at = question.indexOf(placeholder); at >= 0)
        question.replace(at, placeholder.size(), file.Name());
    return question;
}

// A file's reading, off the user-interface thread: a heavy model may take
// seconds, which the person may cancel.
bool readInBackground(std::function<void()> read, const QString& fileName)
{
    return Services::current().runInBackground(std::move(read), fileName);
}

// The message for a file that gave no object.
QString messageFor(const ReadError& error)
{
    return error.kind == ReadError::Kind::FileMissing ? App::FileNotExistMessage() : App::ObjectNotCreatedMessage();
}

// What the message shows under its text: which file, and for a file that was
// there but could not be read, the reader's reason.
QString detailsFor(const QString& file, const ReadError& error)
{
    if (error.kind == ReadError::Kind::FileMissing || error.detail.isEmpty())
        return file;
    return file + QLatin1Char('\n') + error.detail;
}

// Tells the person of the records that could not be loaded, each with the path
// its document gives: the first few each by its own message, then one message
// for all the others, so that a broken document cannot hold the person in
// front of endless message boxes.
class RecordFailures {
public:
    void report(const RecordFailure& failure)
    {
        if (count_ < recordMessagesShown)
            App::instance()->displayMessage(messageFor(failure.error),
                                            detailsFor(failure.path, failure.error));
        else if (count_ == recordMessagesShown)
            App::instance()->displayMessage(App::MoreObjectsNotLoadedMessage());
        ++count_;
    }

private:
    int count_ = 0;
};

}  // namespace

void App::open3DMFDocument(const std::optional<FolderItem>& item)
{
    // The question runs the event loop: the window may be closed meanwhile.
    const QPointer<MainWindow> window = MainWindow::instance();
    if (!item || !item->Exists()) {
        displayMessage(FileNotExistMessage(), item ? item->Name() : QString());
    } else if (const SceneModel::Added added = window->scene().addObject(*item, readInBackground);
               !added.object) {
        if (added.error)
            displayMessage(messageFor(*added.error), detailsFor(item->Name(), *added.error));
    } else {
        const std::shared_ptr<Object3D>& object = added.object;
        object->SetBounds(object->ComputeBounds());
        if (object->Bounds()) {
            const QString answer = QuestionWindow::instance()->getAnswerToQuestion(
                questionAbout(*item), YesMessage(), NoMessage(), window, item->Name());
            if (answer == YesMessage() && window)
                moveCameraToSee(*window->scene().camera(), *object->Bounds());
        }
    }
    if (!window)
        return;
    window->updateProperties();
    window->view()->Update();
}

void App::saveSceneDocument(FolderItem file)
{
    std::unique_ptr<TextOutputStream> stream = file.CreateTextFile();
    file.SetMacType(QStringLiteral("QZSD"));
    file.SetMacCreator(ApplicationCreatorCodeMBS());
    if (stream)
        writeSceneDocument(scene(), *stream);
    // Only a closed stream puts the new text in place of the file.
    if (!stream || !stream->Close())
        displayMessage(SceneNotSavedMessage());
}

void App::openSceneDocument(const std::optional<FolderItem>& item)
{
    if (!item || !item->Exists()) {
        displayMessage(FileNotExistMessage(), item ? item->Name() : QString());
        return;
    }
    std::unique_ptr<TextInputStream> stream = item->OpenAsTextFile();
    if (!stream) {
        displayMessage(SceneNotCreatedMessage());
        return;
    }
    RecordFailures failures;
    const SceneDocumentRead read = readSceneDocument(
        scene(), *stream, [&failures](const RecordFailure& failure) { failures.report(failure); },
        readInBackground);
    if (read == SceneDocumentRead::NotASceneDocument) {
        displayMessage(NotSceneDocumentMessage(), item->Name());
        return;
    }
    if (read == SceneDocumentRead::ReadWithValuesIgnored)
        displayMessage(SceneValueNotValidMessage());
    MainWindow::instance()->updateProperties();
    MainWindow::instance()->view()->Update();
}

QString App::SceneNotSavedMessage()
{
    return localised(QStringLiteral("App.SceneNotSavedMessage"),
                     QStringLiteral("The scene could not be saved."));
}

QString App::MoreObjectsNotLoadedMessage()
{
    return localised(QStringLiteral("App.MoreObjectsNotLoadedMessage"),
                     QStringLiteral("Further objects of the scene could not be loaded."));
}

QString App::SceneValueNotValidMessage()
{
    return localised(QStringLiteral("App.SceneValueNotValidMessage"),
                     QStringLiteral("Some values of the scene are not valid numbers and were ignored."));
}

QString App::NotSceneDocumentMessage()
{
    return localised(
        QStringLiteral("App.NotSceneDocumentMessage"),
        QStringLiteral("The scene could not be opened because the file is not a scene document."));
}
