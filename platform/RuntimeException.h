#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <string>

// The program's exception: an error number, a message and the stack frames of
// the place where it was made, innermost first. Throw it (or a subclass) where
// something fails; whatever no handler catches reaches
// Application::Event_UnhandledException.
class RuntimeException : public std::exception {
public:
    // Captures the calling stack.
    explicit RuntimeException(const QString& message = QString(), int errorNumber = 0);
    // Takes the given frames as they are (for exceptions that did not come with any).
    RuntimeException(const QString& message, int errorNumber, const QStringList& stack);

    int ErrorNumber() const { return errorNumber_; }
    const QString& Message() const { return message_; }
    const QStringList& Stack() const { return stack_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    int errorNumber_;
    QStringList stack_;
    std::string what_;
};

// The frames of the calling stack, innermost first, as "function" when the
// symbol is known and "module+offset" otherwise; `skip` frames of the caller's
// own are left out.
QStringList captureStack(int skip = 0);
