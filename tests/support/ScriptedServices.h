#pragma once

#include "Services.h"

#include <QColor>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QAbstractButton;

// The services for tests: every call is recorded, and every answer comes from
// what the test queued beforehand. Installed for its lifetime.
class ScriptedServices : public Services {
public:
    // What a test does with a modal dialog while it is shown: usually presses
    // one of its buttons (see press).
    using DialogScript = std::function<void(QDialog&)>;

    ScriptedServices();
    ~ScriptedServices() override;
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    // Every call in order, as "MsgBox: text", "Beep", "BringToFront",
    // "GetOpenFolderItem: filter", "GetSaveFolderItem: filter, name",
    // "SelectColor: prompt", "ShowURL: url", "runModal".
    QStringList calls;
    // The texts of the message boxes, in order, and what each showed under its
    // text (empty for none).
    QStringList messages;
    QStringList messageDetails;
    QStringList urls;
    // The colour each colour chooser started from, in order.
    QList<QColor> colorStarts;

    // Answers, taken from the front. An empty queue answers none (a cancelled
    // dialog); an unexpected modal dialog fails the test and is closed.
    std::deque<std::optional<FolderItem>> openAnswers;
    std::deque<std::optional<FolderItem>> saveAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<DialogScript> dialogScripts;
    // Whether each work run in the background is done (true) or cancelled
    // (false; it is then not run); an empty queue lets it be done.
    std::deque<bool> backgroundAnswers;
    // What each work run in the background said it was, in order.
    QStringList backgroundWork;
    ModifierKeys modifiers;
    QSize screenSize{1920, 1080};

    // A script that clicks the dialog's button with this text.
    static DialogScript press(const QString& buttonText);

    void MsgBox(const QString& text, const QString& details) override;
    void Beep() override;
    void BringToFront() override;
    std::optional<FolderItem> GetOpenFolderItem(const QString& filter) override;
    std::optional<FolderItem> GetSaveFolderItem(const QString& filter, const QString& defaultName) override;
    bool SelectColor(QColor& color, const QString& prompt) override;
    void ShowURL(const QString& url) override;
    ModifierKeys modifierKeys() override { return modifiers; }
    QSize mainScreenSize() override { return screenSize; }
    void runModal(QDialog* dialog, QWidget* parent) override;
    bool runInBackground(std::function<void()> work, const QString& what) override;

private:
    Services* previous_;
};
