/*
 * Wraps a native path that is made absolute and cleaned once, at construction, so equality and
 * every query work on that one normalised text. The free functions give none rather than an item
 * for paths they refuse, and the text streams are opened on the stored path.
 */
#include "FolderItem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
std::optional<QString> preferencesFolderOverride;
}

// Relative paths are resolved against the current folder, and "." and ".." parts are folded by
// text alone, so "a/../b.3dmf" and "b.3dmf" compare equal.
FolderItem::FolderItem(const QString& path) : path_(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) {}

bool FolderItem::Exists() const { return QFileInfo::exists(path_); }

bool FolderItem::IsFolder() const { return QFileInfo(path_).isDir(); }

QString FolderItem::Name() const { return QFileInfo(path_).fileName(); }

std::optional<FolderItem> FolderItem::Child(const QString& name) const
{
    // Refusing "..", "/" and NUL keeps the child directly inside this folder, since "../x" or
    // "sub/x" would name an item elsewhere.
    if (!IsFolder() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return std::nullopt;
    return FolderItem(QDir(path_).filePath(name));
}

std::unique_ptr<TextOutputStream> FolderItem::CreateTextFile() const
{
    return TextOutputStream::create(path_);
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const { return TextInputStream::open(path_); }

// No file's path holds a NUL character (Qt would warn of it on the terminal).
std::optional<FolderItem> GetFolderItem(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    return FolderItem(path);
}

std::optional<FolderItem> PreferencesFolder()
{
    const QString path = preferencesFolderOverride
                             ? *preferencesFolderOverride
                             : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty override gives none here, and mkpath also succeeds when the folder already exists.
    if (path.isEmpty() || !QDir().mkpath(path))
        return std::nullopt;
    return FolderItem(path);
}

void overridePreferencesFolder(const std::optional<QString>& path) { preferencesFolderOverride = path; }
