#pragma once

#include "FolderItem.h"
#include "Group3D.h"
#include "Object3D.h"
#include "Pose.h"
#include "ReadError.h"
#include "ViewLook.h"

#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the 3DMF reader repaired or skipped in a file it read. Quiet unless
// the logging rules ask for it ("orvantis.reader.warning=true").
Q_DECLARE_LOGGING_CATEGORY(readerLog)

// The scene and how it is shown: the camera, the objects with the files they
// were read from, the selected element, the camera's start pose and the view
// settings. It is their one owner; the windows show it and change it through
// it, and the 3D view draws the camera, the objects' group and the look it
// shares out.
//
// Object i is item i of objects() (sceneObjectIndex). The selected element is
// the camera, an object, or, while a caller makes it so, any other element or
// none.
class SceneModel : public QObject {
    Q_OBJECT
public:
    // What adding a file gave: the new object, or why there is none; neither
    // when the reading was given up.
    struct Added {
        std::shared_ptr<Object3D> object;
        std::optional<ReadError> error;
    };
    // Runs the reading of the file named `fileName`, which may take long,
    // wherever it likes (on another thread, say) and answers whether it was
    // done: false when it was given up.
    using ReadRunner = std::function<bool(std::function<void()> read, const QString& fileName)>;

    explicit SceneModel(QObject* parent = nullptr);

    // The camera and the objects' group: always the same ones.
    const std::shared_ptr<Object3D>& camera() const { return camera_; }
    const std::shared_ptr<Group3D>& objects() const { return objects_; }

    int objectCount() const { return objects_->Count(); }
    // Object `index`; none out of range.
    std::shared_ptr<Object3D> object(int index) const;
    // The absolute path of the file object `index` was read from, and the
    // file's name; empty out of range.
    QString objectPath(int index) const;
    QString objectName(int index) const;

    // Reads the 3DMF file and appends it as a new object that renders its back
    // faces as backFacesRendered() says. Nothing is added when it cannot be read,
    // or when `run` gives the reading up; without `run` it reads at once. A file
    // that an object of the scene was read from, unchanged since, is not read
    // again: the new object shares its geometry. Raises readStarted() and
    // readFinished() around a reading.
    Added addObject(const FolderItem& file, const ReadRunner& run = {});
    // Removes object `index` (later ones move down by one) and selects the
    // camera. Out of range: nothing.
    void removeObject(int index);
    // Removes every object and selects the camera.
    void clear();

    // The selected element, and the object index it has; -1 when it is not an
    // object of the scene.
    const std::shared_ptr<Element3D>& selected() const { return selected_; }
    int selectedIndex() const;
    void selectCamera();
    // Out of range: the camera.
    void selectObject(int index);
    void select(std::shared_ptr<Element3D> element);

    // The camera's start pose, which resetCamera() puts back.
    const Pose& cameraStartPose() const { return cameraStartPose_; }
    void setCameraStartPose(const Pose& pose) { cameraStartPose_ = pose; }
    // Puts the camera's position and orientation back to the start pose.
    void resetCamera();

    // The view settings. The look is shared with the 3D view, which draws it;
    // set through the view, it raises viewSettingsChanged() there.
    const ViewLook& look() const { return *look_; }
    const std::shared_ptr<ViewLook>& sharedLook() const { return look_; }
    void setLook(const ViewLook& look);
    bool backFacesRendered() const { return backFacesRendered_; }
    // Every object takes the setting too.
    void setBackFacesRendered(bool on);
    // The divisors of a mouse offset for moves and for turns.
    qint32 translationPrecision() const { return translationPrecision_; }
    void setTranslationPrecision(qint32 precision);
    qint32 rotationPrecision() const { return rotationPrecision_; }
    void setRotationPrecision(qint32 precision);

signals:
    void objectAdded(int index);
    void objectRemoved(int index);
    void selectionChanged();
    void viewSettingsChanged();
    // A file is being read, which may take a while.
    void readStarted(const QString& path);
    void readFinished();

private:
    struct Source {
        QString path;
        QString name;
    };

    std::shared_ptr<Object3D> camera_ = std::make_shared<Object3D>();
    std::shared_ptr<Group3D> objects_ = std::make_shared<Group3D>();
    std::vector<Source> sources_;  // one per object, in the same order
    // The geometry read from each file, while an object holds it, with the
    // file's state when it was read.
    struct ReadGeometry {
        QDateTime modified;
        qint64 size = 0;
        std::weak_ptr<const model::Model> model;
    };
    QHash<QString, ReadGeometry> readGeometry_;
    std::shared_ptr<Element3D> selected_;
    Pose cameraStartPose_;
    std::shared_ptr<ViewLook> look_ = std::make_shared<ViewLook>();
    bool backFacesRendered_ = false;
    qint32 translationPrecision_ = 0;
    qint32 rotationPrecision_ = 0;
};
