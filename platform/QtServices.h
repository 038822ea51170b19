#pragma once

#include "Services.h"

#include <Qt>

// The services as Qt gives them.
class QtServices : public Services {
public:
    void MsgBox(const QString& text) override;
    void Beep() override;
    void BringToFront() override;
    std::optional<FolderItem> GetOpenFolderItem(const QString& filter) override;
    std::optional<FolderItem> GetSaveFolderItem(const QString& filter, const QString& defaultName) override;
    bool SelectColor(QColor& color, const QString& prompt) override;
    void ShowURL(const QString& url) override;
    ModifierKeys modifierKeys() override;
    QSize mainScreenSize() override;
    void runModal(QDialog* dialog, QWidget* parent) override;
};

// The program's modifier keys from Qt's: on macOS Qt already calls Command
// "Control" and Option "Alt"; elsewhere Command is Ctrl and Option is Alt, or
// Meta (Super), since many window managers keep Alt-drag for themselves.
ModifierKeys modifierKeysFrom(Qt::KeyboardModifiers modifiers);

// The file dialog filter for a registered file type: "3DMF Document (*.3dmf *.3DMF)".
QString dialogFilterFor(const QString& typeName);
