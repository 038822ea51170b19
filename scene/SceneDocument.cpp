// The ".scene" document: the camera's pose, then for every object of the list
// its file's absolute path, position, orientation and scale, one value a line
// ("KEY = value"). The keys are written for people; the reader goes by line
// position alone.
#include "SceneDocument.h"

#include "App.h"
#include "ApplicationExtras.h"
#include "ListBox.h"
#include "Localised.h"
#include "MainWindow.h"
#include "Numbers.h"
#include "Rb3DSpace.h"

#include <QApplication>
#include <QRadioButton>

#include <array>
#include <cmath>

namespace {

const QString keySeparator = QStringLiteral(" = ");

// The position's and the orientation's seven components, in the order the
// document holds them.
auto poseComponents(auto& element)
{
    auto& p = element.Position();
    auto& q = element.Orientation();
    return std::array{&p.X, &p.Y, &p.Z, &q.W, &q.X, &q.Y, &q.Z};
}

constexpr std::array<const char*, 7> cameraKeys = {
    "CAMERA_POSITION_X",    "CAMERA_POSITION_Y",    "CAMERA_POSITION_Z",   "CAMERA_ORIENTATION_W",
    "CAMERA_ORIENTATION_X", "CAMERA_ORIENTATION_Y", "CAMERA_ORIENTATION_Z"};
constexpr std::array<const char*, 7> objectPoseSuffixes = {
    "_POSITION_X",    "_POSITION_Y",    "_POSITION_Z",   "_ORIENTATION_W",
    "_ORIENTATION_X", "_ORIENTATION_Y", "_ORIENTATION_Z"};
// The lines of an object's record after its path: its pose, then its scale.
constexpr int recordValueLines = int(objectPoseSuffixes.size()) + 1;
// Failing records reported each by its own message; the rest share one.
constexpr int recordMessagesShown = 3;

Rb3DSpace* mainView() { return MainWindow::instance()->view(); }

ListBox* objectsList() { return MainWindow::instance()->objectsList(); }

void writeValue(TextOutputStream& stream, const QString& key, double value)
{
    stream.WriteLine(key + keySeparator + Str(value));
}

void writeScene(TextOutputStream& stream)
{
    const std::shared_ptr<Object3D> camera = mainView()->Camera();
    const auto cameraValues = poseComponents(std::as_const(*camera));
    for (size_t i = 0; i < cameraKeys.size(); ++i)
        writeValue(stream, QString::fromLatin1(cameraKeys[i]), *cameraValues[i]);
    const std::shared_ptr<Group3D> objects = mainView()->Objects();
    for (int n = 0; objects && n < objectsList()->ListCount(); ++n) {
        const std::shared_ptr<Element3D> object = objects->Item(n);
        if (!object)
            break;
        const QString key = QStringLiteral("OBJECT_") + Str(n);
        stream.WriteLine(key + QStringLiteral("_PATH") + keySeparator + objectsList()->Cell(n, 1));
        const auto values = poseComponents(std::as_const(*object));
        for (size_t i = 0; i < objectPoseSuffixes.size(); ++i)
            writeValue(stream, key + QString::fromLatin1(objectPoseSuffixes[i]), *values[i]);
        writeValue(stream, key + QStringLiteral("_SCALE"), object->Scale());
    }
}

// Reads a scene document's values line by line. Past the end every line is
// empty, so every value missing there reads as 0.
class SceneDocumentReader {
public:
    explicit SceneDocumentReader(TextInputStream& stream) : stream_(stream) {}

    bool AtEnd() { return stream_.AtEnd(); }

    // The whole text after the line's first "=", trimmed, so that a path may
    // hold "=" itself.
    QString readText() { return stream_.ReadLine().section(QLatin1Char('='), 1).trimmed(); }

    // The number between the line's first "=" and the next one, if any. One
    // that is not finite would spoil the pose for good: the component keeps
    // the value it had.
    void readNumber(double& component)
    {
        const double value = CDbl(stream_.ReadLine().section(QLatin1Char('='), 1, 1).trimmed());
        if (std::isfinite(value))
            component = value;
        else
            sawInvalidNumber_ = true;
    }

    void readPose(Element3D& element)
    {
        for (double* component : poseComponents(element))
            readNumber(*component);
    }

    void readScale(Element3D& element)
    {
        double scale = element.Scale();
        readNumber(scale);
        element.SetScale(scale);
    }

    void skipLines(int count)
    {
        for (int i = 0; i < count; ++i)
            stream_.ReadLine();
    }

    bool sawInvalidNumber() const { return sawInvalidNumber_; }

private:
    TextInputStream& stream_;
    bool sawInvalidNumber_ = false;
};

// Tells the person of the records that could not be loaded: the first few each
// by its own message, then one message for all the others, so that a broken
// document cannot hold the person in front of endless message boxes.
class RecordFailures {
public:
    void report(const QString& message)
    {
        if (count_ < recordMessagesShown)
            App::instance()->displayMessage(message);
        else if (count_ == recordMessagesShown)
            App::instance()->displayMessage(App::MoreObjectsNotLoadedMessage());
        ++count_;
    }

private:
    int count_ = 0;
};

void clearScene()
{
    const std::shared_ptr<Group3D> objects = mainView()->Objects();
    while (objectsList()->ListCount() > 0) {
        if (objects)
            objects->Remove(0);
        objectsList()->RemoveRow(0);
    }
}

void readScene(SceneDocumentReader& reader)
{
    reader.readPose(*mainView()->Camera());
    RecordFailures failures;
    while (!reader.AtEnd()) {
        const std::optional<FolderItem> file = GetFolderItem(reader.readText());
        if (!file || !file->Exists()) {
            failures.report(App::FileNotExistMessage());
            reader.skipLines(recordValueLines);
            continue;
        }
        const std::shared_ptr<Object3D> object = appendObjectToScene(*file);
        if (!object) {
            failures.report(App::ObjectNotCreatedMessage());
            reader.skipLines(recordValueLines);
            continue;
        }
        reader.readPose(*object);
        reader.readScale(*object);
    }
}

// Shows the waiting cursor while it lives.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

std::shared_ptr<Object3D> appendObjectToScene(const FolderItem& file)
{
    const std::shared_ptr<Group3D> objects = mainView()->Objects();
    auto object = std::make_shared<Object3D>();
    bool read = false;
    {
        BusyCursor busy;
        read = objects && object->AddShapeFromFile(file.AbsolutePath().toStdString(), -1);
    }
    if (!read)
        return nullptr;
    object->SetRenderBackFaces(MainWindow::instance()->areBackFacesRendered_);
    objects->Append(object);
    ListBox* list = objectsList();
    list->AddRow(file.Name());
    list->SetCell(list->LastIndex(), 1, file.AbsolutePath());
    return object;
}

void App::saveSceneDocument(FolderItem file)
{
    std::unique_ptr<TextOutputStream> stream = file.CreateTextFile();
    file.SetMacType(QStringLiteral("QZSD"));
    file.SetMacCreator(ApplicationCreatorCodeMBS());
    if (stream)
        writeScene(*stream);
    // Only a closed stream puts the new text in place of the file.
    if (!stream || !stream->Close())
        displayMessage(SceneNotSavedMessage());
}

void App::openSceneDocument(const std::optional<FolderItem>& item)
{
    if (!item || !item->Exists()) {
        displayMessage(FileNotExistMessage());
        return;
    }
    std::unique_ptr<TextInputStream> stream = item->OpenAsTextFile();
    if (!stream) {
        displayMessage(SceneNotCreatedMessage());
        return;
    }
    clearScene();
    SceneDocumentReader reader(*stream);
    readScene(reader);
    if (reader.sawInvalidNumber())
        displayMessage(SceneValueNotValidMessage());
    MainWindow::instance()->findChild<QRadioButton*>(QStringLiteral("CameraRadioButton"))->setChecked(true);
    MainWindow::instance()->selectedObject_ = mainView()->Camera();
    MainWindow::instance()->updateProperties();
    mainView()->Update();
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
