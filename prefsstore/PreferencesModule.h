#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The settings that last from one launch to the next, kept in the preferences
// file (named after the application, in the preferences folder): read once at
// launch by loadPreferences, written whole once at quit by savePreferences.
namespace PreferencesModule {

// The value of a window bound that was not stored.
inline constexpr qint32 windowBoundNotStored = -1;

// The main window's place and size; 0 until loadPreferences has run.
inline qint32 mainWindowLeft = 0;
inline qint32 mainWindowTop = 0;
inline qint32 mainWindowWidth = 0;
inline qint32 mainWindowHeight = 0;
// Whether to look for a newer version at launch.
inline bool checkForUpdate = false;
// When on at quit, the file is written with no line, so the next launch starts
// from the defaults. Never stored.
inline bool resetPreferences = false;

// Each gives what went wrong, as the message for the person, or none.

// Fills the settings from the preferences file: a bound that is not stored
// becomes windowBoundNotStored, checkForUpdate False. Fails when there is no
// preferences folder; the defaults then stay.
std::optional<QString> loadPreferences();
// Writes the preferences file (atomically: a failed write leaves the previous
// file whole).
std::optional<QString> savePreferences();

}  // namespace PreferencesModule
