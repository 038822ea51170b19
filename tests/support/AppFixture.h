#pragma once

// A fixture for tests of the program's own logic: scripted services, the
// preferences in a fresh temporary folder with the settings as before any
// launch, and the application object with its menu handlers bound, as at
// start-up. For tests that link orvantis_app.

#include "App.h"
#include "CommonPreferencesModule.h"
#include "FolderItem.h"
#include "PreferencesModule.h"
#include "ScriptedServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

template <typename AppClass = App> class AppFixture : public testing::Test {
protected:
    AppFixture()
    {
        overridePreferencesFolder(preferencesFolder_.path());
        CommonPreferencesModule::dictionary_.reset();
        PreferencesModule::mainWindowLeft = 0;
        PreferencesModule::mainWindowTop = 0;
        PreferencesModule::mainWindowWidth = 0;
        PreferencesModule::mainWindowHeight = 0;
        PreferencesModule::checkForUpdate = false;
        PreferencesModule::resetPreferences = false;
        app_.addMenuHandlers();
    }
    ~AppFixture() override { overridePreferencesFolder(std::nullopt); }

    QString preferencesFilePath() const { return preferencesFolder_.filePath(QStringLiteral("Orvantis")); }

    void writePreferencesFile(const QByteArray& bytes) const
    {
        QFile file(preferencesFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readPreferencesFile() const
    {
        QFile file(preferencesFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    // Should a test's way out of the event loop be broken, the run ends all the
    // same, so that the test fails instead of hanging.
    void endRunAnywayAfterTenSeconds()
    {
        QTimer::singleShot(10000, &app_, [this] { app_.Quit(); });
    }

    QTemporaryDir preferencesFolder_;
    ScriptedServices services_;
    AppClass app_;
};
