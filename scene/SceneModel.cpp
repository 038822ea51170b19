/*
 * Keeps the scene: the camera, a group of objects with a parallel list of the files and names they
 * came from, the selection and the view settings, and raises a signal for each change. addObject
 * reads a 3DMF file, through the caller's runner when one is given. It remembers the geometry
 * under the file's absolute path, with the file's modification time and size, through a weak
 * pointer only. Removing objects keeps the group and the list in step and ends with the camera
 * selected.
 */
#include "SceneModel.h"

#include "io/Reader3DMF.h"

#include <QFile>
#include <QFileInfo>

Q_LOGGING_CATEGORY(readerLog, "orvantis.reader", QtCriticalMsg)

namespace {

// Turns a reading that gave no model into a kind a message can name, keeping the reader's own
// text. Open and read failures both become Unreadable. NothingToDraw, or no failure at all,
// becomes Damaged when the reader left warnings, and NothingToDraw otherwise: no model with two
// warnings gives Damaged.
ReadError readErrorOf(const tmf::ReadResult& result)
{
    const QString detail = QString::fromStdString(result.error);
    switch (result.failure) {
    case tmf::ReadFailure::CannotOpen:
    case tmf::ReadFailure::CannotRead:
        return {ReadError::Kind::Unreadable, detail};
    case tmf::ReadFailure::NotA3DMF:
        return {ReadError::Kind::NotA3DMF, detail};
    case tmf::ReadFailure::TooLarge:
        return {ReadError::Kind::TooLarge, detail};
    case tmf::ReadFailure::NothingToDraw:
    case tmf::ReadFailure::None:
        break;
    }
    // Nothing to draw after the reader met damage: the damage took it.
    if (!result.warnings.empty())
        return {ReadError::Kind::Damaged, detail};
    return {ReadError::Kind::NothingToDraw, detail};
}

}  // namespace

SceneModel::SceneModel(QObject* parent) : QObject(parent) {}

std::shared_ptr<Object3D> SceneModel::object(int index) const
{
    return std::static_pointer_cast<Object3D>(objects_->Item(index));
}

QString SceneModel::objectPath(int index) const
{
    // sources_ holds one entry per object, so the range check against the group's count also
    // guards the vector.
    return index >= 0 && index < objectCount() ? sources_[size_t(index)].path : QString();
}

QString SceneModel::objectName(int index) const
{
    return index >= 0 && index < objectCount() ? sources_[size_t(index)].name : QString();
}

SceneModel::Added SceneModel::addObject(const FolderItem& file, const ReadRunner& run)
{
    if (!file.Exists())
        return {nullptr, ReadError{ReadError::Kind::FileMissing, QStringLiteral("no such file")}};
    const QString path = file.AbsolutePath();
    const QFileInfo state(path);
    const ReadGeometry known = readGeometry_.value(path);
    std::shared_ptr<const model::Model> model;
    // Reuse needs the time and the size both to match, and some object still holding the geometry;
    // otherwise lock() yields null and the file is read again.
    if (known.modified == state.lastModified() && known.size == state.size())
        model = known.model.lock();
    if (!model) {
        emit readStarted(path);
        auto result = std::make_shared<tmf::ReadResult>();
        // The result sits behind a shared pointer and the path is converted beforehand, so the
        // read can run wherever the runner puts it and still leave its result here.
        auto read = [result, nativePath = QFile::encodeName(path).toStdString()] {
            *result = tmf::readFile(nativePath);
        };
        const bool done = run ? run(read, file.Name()) : (read(), true);
        // Raised whether or not the reading was done, so every readStarted() gets its end.
        emit readFinished();
        // Given up: an Added with neither object nor error, which readSceneDocument takes as the
        // end of the document.
        if (!done)
            return {};
        for (const std::string& warning : result->warnings)
            qCWarning(readerLog).noquote() << path << ":" << QString::fromStdString(warning);
        if (!result->model)
            return {nullptr, readErrorOf(*result)};
        model = result->model;
        readGeometry_.insert(path, {state.lastModified(), state.size(), model});
    }
    auto object = std::make_shared<Object3D>();
    object->addModel(model);
    object->SetRenderBackFaces(backFacesRendered_);
    // The group and sources_ grow together before objectAdded(), so the index passed, count minus
    // one, is valid in both for the receivers.
    objects_->Append(object);
    sources_.push_back({path, file.Name()});
    emit objectAdded(objectCount() - 1);
    return {object, std::nullopt};
}

void SceneModel::removeObject(int index)
{
    if (index < 0 || index >= objectCount())
        return;
    objects_->Remove(index);
    sources_.erase(sources_.begin() + index);
    emit objectRemoved(index);
    selectCamera();
}

void SceneModel::clear()
{
    // Removing from the front announces index 0 each time, because the later objects move down
    // after each removal.
    while (objectCount() > 0) {
        objects_->Remove(0);
        sources_.erase(sources_.begin());
        emit objectRemoved(0);
    }
    selectCamera();
}

int SceneModel::selectedIndex() const
{
    for (int i = 0; selected_ && i < objectCount(); ++i)
        if (objects_->Item(i) == selected_)
            return i;
    return -1;
}

void SceneModel::selectCamera() { select(camera_); }

void SceneModel::selectObject(int index)
{
    if (index >= 0 && index < objectCount())
        select(objects_->Item(index));
    else
        selectCamera();
}

void SceneModel::select(std::shared_ptr<Element3D> element)
{
    if (element == selected_)
        return;
    selected_ = std::move(element);
    emit selectionChanged();
}

void SceneModel::resetCamera()
{
    camera_->Position() = cameraStartPose_.position;
    camera_->SetOrientation(cameraStartPose_.orientation);
}

void SceneModel::setLook(const ViewLook& look)
{
    // An equal look raises nothing. The assignment writes into the ViewLook the 3D view shares, so
    // the view draws the new look.
    if (look == *look_)
        return;
    *look_ = look;
    emit viewSettingsChanged();
}

void SceneModel::setBackFacesRendered(bool on)
{
    // viewSettingsChanged() is raised even when the value is unchanged, as the two precision
    // setters also do.
    backFacesRendered_ = on;
    for (int i = 0; i < objectCount(); ++i)
        if (const std::shared_ptr<Element3D> object = objects_->Item(i))
            object->SetRenderBackFaces(on);
    emit viewSettingsChanged();
}

void SceneModel::setTranslationPrecision(qint32 precision)
{
    translationPrecision_ = precision;
    emit viewSettingsChanged();
}

void SceneModel::setRotationPrecision(qint32 precision)
{
    rotationPrecision_ = precision;
    emit viewSettingsChanged();
}
