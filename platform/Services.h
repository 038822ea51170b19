#pragma once

#include "FolderItem.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// The live state of the modifier keys, in the program's terms.
struct ModifierKeys {
    bool option = false;
    bool command = false;
    bool shift = false;
    bool operator==(const ModifierKeys&) const = default;
};

// Everything that the person at the computer sees or answers: messages, the
// beep, the file and colour dialogs, the browser, the keyboard, the screen and
// how modal dialogs are shown. The program reaches these only through
// Services::current(), so that tests can put a scripted double in place.
class Services {
public:
    virtual ~Services() = default;

    // The services in use: the installed ones, or the Qt ones when none are.
    static Services& current();
    // Installs `services` (not owned; none goes back to the Qt ones) and gives
    // the ones installed before.
    static Services* install(Services* services);

    // A modal message box with the text as it is and, under it, `details` (such
    // as which file and why) when there are any; returns when it is dismissed.
    // May be called from any thread.
    virtual void MsgBox(const QString& text, const QString& details) = 0;
    virtual void Beep() = 0;
    virtual void BringToFront() = 0;
    // The open dialog, showing the files of the registered file type named
    // `filter`; none when cancelled.
    virtual std::optional<FolderItem> GetOpenFolderItem(const QString& filter) = 0;
    // The save dialog, proposing `defaultName`; none when cancelled.
    virtual std::optional<FolderItem> GetSaveFolderItem(const QString& filter,
                                                        const QString& defaultName) = 0;
    // The colour chooser, starting from `color`; true and the chosen colour in
    // `color` when the person chose one, false and `color` unchanged otherwise.
    virtual bool SelectColor(QColor& color, const QString& prompt) = 0;
    // Opens the address in the default web browser.
    virtual void ShowURL(const QString& url) = 0;
    virtual ModifierKeys modifierKeys() = 0;
    virtual QSize mainScreenSize() = 0;
    // Shows the dialog modally, within `parent` when there is one, and returns
    // when it is closed or hidden; its own handlers run meanwhile.
    virtual void runModal(QDialog* dialog, QWidget* parent) = 0;
    // Runs `work` on a thread of its own and waits for it, the windows being
    // drawn meanwhile but taking no input; from half a second on a progress
    // dialog shows `what` and lets the person cancel. True when the work was
    // done; false when it was cancelled (the work then ends unheeded).
    virtual bool runInBackground(std::function<void()> work, const QString& what) = 0;
};
