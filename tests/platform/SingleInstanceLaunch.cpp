// A launch in a process of its own, as the desktop starts one for each file,
// for the tests of the one running instance:
//   single_instance_launch SOCKET [DOCUMENT...]
// Ends with 0 once it has handed its documents over and with 1 when the running
// instance does not answer. The launch that becomes the running instance prints
// "running", then each later launch's documents on a line of their own, until
// it is ended.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    SingleInstance instance(arguments.value(1));
    switch (instance.handOver(arguments.mid(2))) {
    case SingleInstance::Launch::HandedOver:
        return 0;
    case SingleInstance::Launch::Unanswered:
        return 1;
    case SingleInstance::Launch::Running:
        break;
    }
    QTextStream out(stdout);
    out << "running" << Qt::endl;
    QObject::connect(&instance, &SingleInstance::handedOver,
                     [&](const QStringList& documents) { out << documents.join(u' ') << Qt::endl; });
    return app.exec();
}
