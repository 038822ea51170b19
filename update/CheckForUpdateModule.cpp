/*
 * Reads the setting on each call and starts a new thread object at once.
 */
#include "CheckForUpdateModule.h"

#include "CheckForUpdateThread.h"
#include "PreferencesModule.h"

void CheckForUpdateModule::checkForUpdate()
{
    if (PreferencesModule::checkForUpdate)
        (new CheckForUpdateThread)->Run();
}
