#pragma once

#include "Services.h"

#include <Qt>

#include <memory>

class QFileDialog;

// The services as Qt gives them.
class QtServices : public Services {
public:
    void MsgBox(const QString& text, const QString& details) override;
    void Beep() override;
    void BringToFront() override;
    std::optional<FolderItem> GetOpenFolderItem(const QString& filter) override;
    std::optional<FolderItem> GetSaveFolderItem(const QString& filter, const QString& defaultName) override;
    bool SelectColor(QColor& color, const QString& prompt) override;
    void ShowURL(const QString& url) override;
    ModifierKeys modifierKeys() override;
    QSize mainScreenSize() override;
    void runModal(QDialog* dialog, QWidget* parent) override;
    bool runInBackground(std::function<void()> work, const QString& what) override;
};

// The frame of a dialog shown on its own (a sheet has none): a title bar whose
// one button is the close button. (Window managers show every button on a
// title bar that asks for none.)
inline constexpr Qt::WindowFlags dialogWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The program's modifier keys from Qt's: on macOS Qt already calls Command
// "Control" and Option "Alt"; elsewhere Command is Ctrl and Option is Alt, or
// Meta (Super), since many window managers keep Alt-drag for themselves.
ModifierKeys modifierKeysFrom(Qt::KeyboardModifiers modifiers);

// The save dialog for a document of the registered file type named `typeName`,
// proposing `defaultName`: a name typed without an extension gets the type's
// first one.
std::unique_ptr<QFileDialog> saveDialogFor(const QString& typeName, const QString& defaultName,
                                           QWidget* parent);

// The file dialog filter for a registered file type: "3DMF Document (*.3dmf *.3DMF)".
QString dialogFilterFor(const QString& typeName);
