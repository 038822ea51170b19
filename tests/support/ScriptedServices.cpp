/*
 * Each call is appended to calls and to its own list, and each answer comes from the front of its
 * queue, so a test queues answers in the order the code will ask for them. The constructor
 * installs this object in Services and the destructor puts back the previous one, so instances end
 * in the reverse order of their making. Only MsgBox, Beep and BringToFront take the mutex.
 */
#include "ScriptedServices.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMutex>

#include <gtest/gtest.h>

namespace {

// Messages may come from another thread (the update check).
QMutex recordMutex;

// An empty queue gives nullopt, the same as a queued nullopt: a cancelled dialog.
template <typename T> std::optional<T> takeFront(std::deque<std::optional<T>>& queue)
{
    if (queue.empty())
        return std::nullopt;
    const std::optional<T> answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

}  // namespace

ScriptedServices::ScriptedServices() : previous_(Services::install(this)) {}

ScriptedServices::~ScriptedServices() { Services::install(previous_); }

ScriptedServices::DialogScript ScriptedServices::press(const QString& buttonText)
{
    // Clicks the first button whose text matches exactly; without one the dialog stays open and
    // runModal reports that as well.
    return [buttonText](QDialog& dialog) {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "the dialog has no button " << buttonText.toStdString();
    };
}

void ScriptedServices::MsgBox(const QString& text, const QString& details)
{
    QMutexLocker lock(&recordMutex);
    calls << QStringLiteral("MsgBox: ") + text;
    messages << text;
    messageDetails << details;
}

void ScriptedServices::Beep()
{
    QMutexLocker lock(&recordMutex);
    calls << QStringLiteral("Beep");
}

void ScriptedServices::BringToFront()
{
    QMutexLocker lock(&recordMutex);
    calls << QStringLiteral("BringToFront");
}

std::optional<FolderItem> ScriptedServices::GetOpenFolderItem(const QString& filter)
{
    calls << QStringLiteral("GetOpenFolderItem: ") + filter;
    return takeFront(openAnswers);
}

std::optional<FolderItem> ScriptedServices::GetSaveFolderItem(const QString& filter,
                                                              const QString& defaultName)
{
    calls << QStringLiteral("GetSaveFolderItem: %1, %2").arg(filter, defaultName);
    return takeFront(saveAnswers);
}

bool ScriptedServices::SelectColor(QColor& color, const QString& prompt)
{
    calls << QStringLiteral("SelectColor: ") + prompt;
    colorStarts << color;
    const std::optional<QColor> answer = takeFront(colorAnswers);
    if (!answer)
        return false;
    color = *answer;
    return true;
}

void ScriptedServices::ShowURL(const QString& url)
{
    calls << QStringLiteral("ShowURL: ") + url;
    urls << url;
}

void ScriptedServices::runModal(QDialog* dialog, QWidget* parent)
{
    calls << QStringLiteral("runModal");
    // Passing the dialog's own flags keeps it a dialog window when it is reparented.
    if (parent && dialog->parentWidget() != parent)
        dialog->setParent(parent, dialog->windowFlags());
    dialog->show();
    if (dialogScripts.empty()) {
        ADD_FAILURE() << "a modal dialog was shown that the test did not expect";
    } else {
        const DialogScript script = dialogScripts.front();
        dialogScripts.pop_front();
        script(*dialog);
    }
    // Hidden after the failure so that it does not stay shown into later tests.
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the modal dialog is still open after the test's script";
        dialog->hide();
    }
}

bool ScriptedServices::runInBackground(std::function<void()> work, const QString& what)
{
    backgroundWork << what;
    // No queued answer means done; for example a queue of {false} cancels the first work and runs
    // every later one.
    const bool done = backgroundAnswers.empty() || backgroundAnswers.front();
    if (!backgroundAnswers.empty())
        backgroundAnswers.pop_front();
    if (done)
        work();
    return done;
}
