#pragma once

// The main window as the application opens it, driven through its real
// controls: scripted services, preferences loaded with no bound stored, the
// document types registered, the window shown (on a real X display: the 3D
// view needs OpenGL). For the tests of the main window and of the scene.

#include "AppFixture.h"
#include "FileTypes.h"
#include "Fixtures.h"
#include "ListBox.h"
#include "MainWindow.h"
#include "QtPrinting.h"
#include "Rb3DSpace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <array>
#include <type_traits>
#include <vector>

class MainWindowFixture : public AppFixture<> {
protected:
    MainWindowFixture()
    {
        FileTypes::Initialize();
        PreferencesModule::mainWindowLeft = PreferencesModule::windowBoundNotStored;
        PreferencesModule::mainWindowTop = PreferencesModule::windowBoundNotStored;
        PreferencesModule::mainWindowWidth = PreferencesModule::windowBoundNotStored;
        PreferencesModule::mainWindowHeight = PreferencesModule::windowBoundNotStored;
    }
    ~MainWindowFixture() override
    {
        MainWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void showWindow() { MainWindow::instance()->show(); }

    static MainWindow& window() { return *MainWindow::instance(); }
    static Rb3DSpace& view() { return *window().findChild<Rb3DSpace*>(QStringLiteral("MainRb3DSpace")); }
    static ListBox& list() { return *window().findChild<ListBox*>(QStringLiteral("ObjectsListBox")); }
    static Group3D& objects() { return *view().Objects(); }
    static Object3D& camera() { return *view().Camera(); }
    static QLineEdit& field(const char* name) { return *window().findChild<QLineEdit*>(QLatin1String(name)); }
    static QRadioButton& radio(const char* name) { return *window().findChild<QRadioButton*>(QLatin1String(name)); }

    // The eight fields, in the order of the panel.
    static constexpr std::array<const char*, 8> fieldNames = {
        "XPositionEditField",    "YPositionEditField",    "ZPositionEditField",    "WOrientationEditField",
        "XOrientationEditField", "YOrientationEditField", "ZOrientationEditField", "SScaleEditField"};

    // The values as one list, to compare in one check.
    template <typename... T> static std::vector<std::common_type_t<T...>> values(T... v) { return {v...}; }

    static QStringList fieldTexts()
    {
        QStringList texts;
        for (const char* name : fieldNames)
            texts << field(name).text();
        return texts;
    }

    // A copy of one of the tests' fixture files, under `name`, in a folder of the test's own.
    FolderItem fixtureFile(const QString& fixtureName, const QString& name)
    {
        const QString path = documents_.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixturePath(fixtureName), path)) << fixtureName.toStdString();
        return FolderItem(path);
    }
    // A box from (-3, -2, -1) to (3, 2, 1).
    FolderItem boxFile(const QString& name = QStringLiteral("Box.3dmf"))
    {
        return fixtureFile(QStringLiteral("Box.3dmf"), name);
    }
    FolderItem textFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(documents_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return FolderItem(file.fileName());
    }

    QTemporaryDir documents_;
};
