/*
 * Fetches the version file on a background thread with HTTPSocket, decides by plain substring
 * tests on the reply, and posts the filled-in notice to the application object as a queued call.
 */
#include "CheckForUpdateThread.h"

#include "Application.h"
#include "ApplicationExtras.h"
#include "HTTPSocket.h"
#include "Localised.h"

QString CheckForUpdateThread::NewVersionAvailableMessage()
{
    return localised(QStringLiteral("CheckForUpdateThread.NewVersionAvailableMessage"),
                     QStringLiteral("Update notification\r\rA new version of %APPLICATIONNAME% is available "
                                    "online.\rYou can download it right now from our website."));
}

QString CheckForUpdateThread::versionFileURL(const QString& site, const QString& name)
{
    return site + QLatin1Char('/') + QString(name).remove(QLatin1Char(' ')).toLower() +
           QStringLiteral("/version.txt");
}

void CheckForUpdateThread::Event_Run()
{
    HTTPSocket socket;
    socket.SetRequestHeader(QStringLiteral("User-Agent"), ApplicationNameMBS());
    const QString reply = socket.Get(versionFileURL(Application::makersWebSite(), ApplicationNameMBS()));
    // Case-sensitive substring tests: "ORVANTIS 99.0" gets no notice, and "Orvantis 1.05" holds
    // "1.0", so it counts as the running version.
    if (!reply.contains(ApplicationNameMBS()) || reply.contains(Application::applicationVersionText()))
        return;

    QString notice = NewVersionAvailableMessage();
    const QString placeholder = QStringLiteral("%APPLICATIONNAME%");
    // Only the first placeholder is replaced; a text without it is shown as it is.
    if (const qsizetype at = notice.indexOf(placeholder); at >= 0)
        notice.replace(at, placeholder.size(), ApplicationNameMBS());
    // Handed to the user-interface thread, and dropped should the application
    // end before it gets there.
    if (Application* application = Application::instance())
        QMetaObject::invokeMethod(
            application, [application, notice] { application->displayMessage(notice); }, Qt::QueuedConnection);
}
