#pragma once

#include <QApplication>

// Qt's application object as the program needs it: an exception that escapes an
// event handler is reported to the Application (which keeps the program
// running) instead of ending the process, the system's quit request and its
// file-open requests go to the Application, and closing the last window does
// not end the program by itself (only Application::Quit does).
class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
};
