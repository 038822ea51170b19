// A later launch with a 3DMF file, while the program runs: the running
// program comes to the front and asks its camera question for that file.
#include "AppFixture.h"
#include "FileTypes.h"
#include "Fixtures.h"
#include "MainWindow.h"
#include "SingleInstance.h"

#include <QDialog>
#include <QLabel>
#include <QThread>

namespace {

using HandOver = AppFixture<>;

TEST_F(HandOver, ALaterLaunchWithAFileMakesTheRunningProgramAskItsQuestionForIt)
{
    FileTypes::Initialize();
    QTemporaryDir folder;
    const QString box = folder.filePath(QStringLiteral("Handed Box.3dmf"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("Box.3dmf")), box));
    const QString socket = folder.filePath(QStringLiteral("orvantis.socket"));
    SingleInstance running(socket);
    ASSERT_EQ(running.handOver({}), SingleInstance::Launch::Running);
    QObject::connect(&running, &SingleInstance::handedOver, &app_, &Application::openHandedOver);

    QString question;
    services_.dialogScripts.push_back([&](QDialog& dialog) {
        question = dialog.findChild<QLabel*>(QStringLiteral("QuestionStaticText"))->text();
        ScriptedServices::press(QStringLiteral("No"))(dialog);
        app_.HandleMenuItem(QStringLiteral("AppleQuit"));
    });
    bool handedOver = false;
    QThread* launch = QThread::create(
        [&] { handedOver = SingleInstance(socket).handOver({box}) == SingleInstance::Launch::HandedOver; });
    launch->start();
    endRunAnywayAfterTenSeconds();
    app_.run({});
    launch->wait();
    delete launch;

    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(question.contains(QStringLiteral("\"Handed Box.3dmf\""))) << question.toStdString();
    // To the front first, then the question.
    EXPECT_GE(services_.calls.indexOf("BringToFront"), 0);
    EXPECT_LT(services_.calls.indexOf("BringToFront"), services_.calls.indexOf("runModal"));
    MainWindow::instance()->close();
}

}  // namespace
