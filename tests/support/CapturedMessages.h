#pragma once

#include <QStringList>
#include <QtGlobal>

// Qt's messages (qWarning and the like) while it lives, kept instead of shown
// on the terminal. One at a time.
class CapturedMessages {
public:
    CapturedMessages() : previous_(qInstallMessageHandler(&record)) { texts().clear(); }
    ~CapturedMessages() { qInstallMessageHandler(previous_); }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    static QStringList& texts()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) { texts() << text; }

    QtMessageHandler previous_;
};
