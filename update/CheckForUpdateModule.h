#pragma once

// The check for a newer version, made once at launch.
namespace CheckForUpdateModule {

// When the setting PreferencesModule::checkForUpdate is on, starts a
// CheckForUpdateThread; otherwise does nothing.
void checkForUpdate();

}  // namespace CheckForUpdateModule
