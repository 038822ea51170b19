// The program's entry: the platform, the document types, the application object
// and its menu handlers, then the event loop.
#include "App.h"
#include "FileTypes.h"
#include "Localised.h"
#include "Menu.h"
#include "QtApplication.h"

int main(int argc, char** argv)
{
    QtApplication qtApplication(argc, argv);
    installTranslations(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../share/orvantis/translations"));
    FileTypes::Initialize();
    App app;
    app.setMenuBar(Menu::instance());
    app.addMenuHandlers();
    // Every argument names a document to open.
    return app.run(QCoreApplication::arguments().mid(1));
}
