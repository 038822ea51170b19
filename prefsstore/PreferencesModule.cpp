/*
 * Moves the main window's bounds and the update check between PreferencesModule's variables and
 * the preferences file. loadPreferences merges the file into CommonPreferencesModule's store and
 * converts each value from there. savePreferences writes every value out through a
 * TextOutputStream that replaces the file only on Close. Problems come back as fixed English
 * messages.
 */
#include "PreferencesModule.h"

#include "Application.h"
#include "ApplicationExtras.h"
#include "CommonPreferencesModule.h"
#include "Numbers.h"

#include <cmath>
#include <limits>

namespace PreferencesModule {

namespace {

// Fixed texts, not localised.
const char* const folderMissingMessage = "The \"Preferences\" folder does not exist.";
const char* const fileMissingMessage = "The preferences file does not exist.";
const char* const fileNotCreatedMessage = "The preferences file could not be created.";

QString failure(const char* message) { return QString::fromLatin1(message); }

// A stored bound: the nearest 32-bit integer; not stored when it is no number at all.
qint32 loadBound(const QString& key)
{
    // An empty value counts as not stored, just as a missing key does.
    if (!CommonPreferencesModule::isValueOfVariableDefined(key))
        return windowBoundNotStored;
    const double value = CommonPreferencesModule::getDoubleOfVariable(key);
    if (std::isnan(value))
        return windowBoundNotStored;
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    // Rounds half away from zero and clamps to 32 bits: a value of 12.5 gives 13, 3e10 gives
    // 2147483647, and -0.5 gives -1, the same as windowBoundNotStored.
    return qint32(std::clamp(std::round(value), lowest, highest));
}

}  // namespace

std::optional<QString> loadPreferences()
{
    const std::optional<FolderItem> folder = PreferencesFolder();
    // When the file is missing, loadFile returns at once, and the store keeps whatever it already
    // held.
    if (folder)
        CommonPreferencesModule::loadFile(folder->Child(ApplicationNameMBS()));
    // The settings are filled even when there is no folder, from an empty or earlier store, so the
    // caller gets values whatever the outcome.
    mainWindowLeft = loadBound(QStringLiteral("MAINWINDOWLEFT"));
    mainWindowTop = loadBound(QStringLiteral("MAINWINDOWTOP"));
    mainWindowWidth = loadBound(QStringLiteral("MAINWINDOWWIDTH"));
    mainWindowHeight = loadBound(QStringLiteral("MAINWINDOWHEIGHT"));
    // Anything but exactly "True", a missing key included, turns the check off.
    checkForUpdate = CommonPreferencesModule::isValueOfVariableDefined(QStringLiteral("CHECKFORUPDATE")) &&
                     CommonPreferencesModule::getBooleanOfVariable(QStringLiteral("CHECKFORUPDATE"));
    if (!folder)
        return failure(folderMissingMessage);
    return std::nullopt;
}

std::optional<QString> savePreferences()
{
    const std::optional<FolderItem> folder = PreferencesFolder();
    if (!folder)
        return failure(folderMissingMessage);
    std::optional<FolderItem> file = folder->Child(ApplicationNameMBS());
    if (!file)
        return failure(fileMissingMessage);
    const std::unique_ptr<TextOutputStream> stream = file->CreateTextFile();
    file->SetMacType(QStringLiteral("pref"));
    file->SetMacCreator(ApplicationCreatorCodeMBS());
    if (!stream)
        return failure(fileNotCreatedMessage);
    // With reset on, no line is written, yet Close still replaces the file, so the next launch
    // finds it empty.
    if (!resetPreferences) {
        // The name and version are stored, but loadPreferences reads neither back.
        stream->WriteLine(QStringLiteral("APPLICATIONNAME = ") + ApplicationNameMBS());
        stream->WriteLine(QStringLiteral("APPLICATIONVERSION = ") + Application::applicationVersionText());
        stream->WriteLine(QStringLiteral("MAINWINDOWLEFT = ") + Str(mainWindowLeft));
        stream->WriteLine(QStringLiteral("MAINWINDOWTOP = ") + Str(mainWindowTop));
        stream->WriteLine(QStringLiteral("MAINWINDOWWIDTH = ") + Str(mainWindowWidth));
        stream->WriteLine(QStringLiteral("MAINWINDOWHEIGHT = ") + Str(mainWindowHeight));
        stream->WriteLine(QStringLiteral("CHECKFORUPDATE = ") +
                          CommonPreferencesModule::getStringFromBoolean(checkForUpdate));
    }
    stream->Flush();
    // The text takes the file's place only now; when that fails the previous
    // file stays, and the person is told as for a file that cannot be created.
    if (!stream->Close())
        return failure(fileNotCreatedMessage);
    return std::nullopt;
}

}  // namespace PreferencesModule
