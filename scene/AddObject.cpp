// Adding one 3DMF file to the scene as a new object.
#include "App.h"

#include "CameraMoves.h"
#include "MainWindow.h"
#include "QuestionWindow.h"
#include "Rb3DSpace.h"
#include "SceneDocument.h"

#include <QPointer>

namespace {

// The question with its first "%FILENAME%" replaced by the file's name.
QString questionAbout(const FolderItem& file)
{
    const QString placeholder = QStringLiteral("%FILENAME%");
    QString question = App::AutomaticallyMoveMessage();
    if (const qsizetype at = question.indexOf(placeholder); at >= 0)
        question.replace(at, placeholder.size(), file.Name());
    return question;
}

}  // namespace

// A file that the engine cannot read adds nothing and is reported as an object
// that could not be created.
void App::open3DMFDocument(const std::optional<FolderItem>& item)
{
    // The question runs the event loop: the window may be closed meanwhile.
    const QPointer<MainWindow> window = MainWindow::instance();
    const QPointer<Rb3DSpace> view = window->view();
    if (!item || !item->Exists()) {
        displayMessage(FileNotExistMessage());
    } else if (const std::shared_ptr<Object3D> object = appendObjectToScene(*item); !object) {
        displayMessage(ObjectNotCreatedMessage());
    } else {
        object->SetBounds(object->ComputeBounds(1));
        if (object->Bounds()) {
            const QString answer = QuestionWindow::instance()->getAnswerToQuestion(
                questionAbout(*item), YesMessage(), NoMessage(), window);
            if (answer == YesMessage() && view)
                moveCameraToSee(*view->Camera(), *object->Bounds());
        }
    }
    if (!window || !view)
        return;
    window->updateProperties();
    view->Update();
}
