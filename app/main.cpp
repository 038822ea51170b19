// The program's entry: the platform, the one running instance, the document
// types, the application object and its menu handlers, then the event loop.
#include "App.h"
#include "FileTypes.h"
#include "Localised.h"
#include "Menu.h"
#include "QtApplication.h"
#include "SingleInstance.h"

#include <QDir>
#include <QIcon>

int main(int argc, char** argv)
{
    QtApplication qtApplication(argc, argv);
    // Every argument names a document to open. When Orvantis runs already,
    // they go to it, and this launch ends here; when it runs but does not
    // answer, this launch ends without them rather than run beside it (two
    // instances would both write the preferences).
    const QStringList documents = QCoreApplication::arguments().mid(1);
    SingleInstance instance(SingleInstance::socketPathForUser());
    switch (instance.handOver(documents)) {
    case SingleInstance::Launch::HandedOver:
        return 0;
    case SingleInstance::Launch::Unanswered:
        qCritical("Orvantis is running but does not answer: nothing was opened. Try again once it does.");
        return 1;
    case SingleInstance::Launch::Running:
        break;
    }
    QIcon icon;
    for (const QFileInfo& size : QDir(QStringLiteral(":/icons")).entryInfoList())
        icon.addFile(size.filePath());
    QApplication::setWindowIcon(icon);
    installTranslations(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../share/orvantis/translations"));
    FileTypes::Initialize();
    App app;
    app.setMenuBar(Menu::instance());
    app.addMenuHandlers();
    QObject::connect(&instance, &SingleInstance::handedOver, &app, &Application::openHandedOver);
    return app.run(documents);
}
