#pragma once

#include "TextStreams.h"

#include <QString>

#include <memory>
#include <optional>

// A file or folder named by its native absolute path. It need not exist.
class FolderItem {
public:
    // A relative path is taken from the current folder.
    explicit FolderItem(const QString& path);

    bool Exists() const;
    bool IsFolder() const;
    // The last part of the path ("Box.3dmf").
    QString Name() const;
    QString AbsolutePath() const { return path_; }

    // The item of that name inside this folder; none when this is not an
    // existing folder or the name is not a plain file name.
    std::optional<FolderItem> Child(const QString& name) const;

    // Creates the file, or starts replacing an existing one; none when it cannot
    // be created. The new text takes the file's place when the stream is closed.
    std::unique_ptr<TextOutputStream> CreateTextFile() const;
    // None when the file cannot be opened for reading.
    std::unique_ptr<TextInputStream> OpenAsTextFile() const;

    // Mac file type and creator codes: kept with the item, without meaning for
    // the file on this system.
    QString MacType() const { return macType_; }
    void SetMacType(const QString& type) { macType_ = type; }
    QString MacCreator() const { return macCreator_; }
    void SetMacCreator(const QString& creator) { macCreator_ = creator; }

    bool operator==(const FolderItem& other) const { return path_ == other.path_; }

private:
    QString path_;
    QString macType_;
    QString macCreator_;
};

// The item for a native path; none for the empty text.
std::optional<FolderItem> GetFolderItem(const QString& path);

// The per-user folder of preferences (~/.config, or $XDG_CONFIG_HOME), made when
// it is missing; none when it cannot be had.
std::optional<FolderItem> PreferencesFolder();
// Tests put the preferences elsewhere: a path to use instead, the empty text for
// "no preferences folder", or none to go back to the user's own.
void overridePreferencesFolder(const std::optional<QString>& path);
