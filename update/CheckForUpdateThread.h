#pragma once

#include "Thread.h"

#include <QString>

// Fetches the version file of the application from the maker's web site and,
// when it names the application but not the running version, shows the notice
// of a new version with the application's displayMessage, on the
// user-interface thread (which alone may raise a message box). Nothing else:
// no retry, no log, no setting changed.
class CheckForUpdateThread : public Thread {
public:
    // The notice, with "%APPLICATIONNAME%" where the application's name goes.
    static QString NewVersionAvailableMessage();
    // The version file of the application `name` on `site` (scheme and host):
    // the site, "/", the name without blanks in lower case, "/version.txt".
    static QString versionFileURL(const QString& site, const QString& name);

protected:
    void Event_Run() override;
};
