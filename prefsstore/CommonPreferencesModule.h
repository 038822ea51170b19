#pragma once

#include "FolderItem.h"

#include <QHash>
#include <QString>

#include <optional>

// A key-and-value store read from a text file of "KEY = value" lines, with
// typed questions about its variables.
namespace CommonPreferencesModule {

// The variables read so far; none until a file has been opened. Never emptied:
// a later load adds to it, a later line replacing an equal key.
inline std::optional<QHash<QString, QString>> dictionary_;

// Reads the file's variables. Empty lines and lines that begin with "#" are
// skipped, and so are lines with no "="; any other line is split at its first
// "=", key and value trimmed. Only the first MiB of text is read. Nothing is
// reported, whatever goes wrong.
void loadFile(const std::optional<FolderItem>& file);

// The key is held and its value is not empty.
bool isValueOfVariableDefined(const QString& key);
// The value; the empty text when the key is not held.
QString getStringOfVariable(const QString& key);
// The value is exactly "True".
bool getBooleanOfVariable(const QString& key);
// The value as a number (CDbl); 0 when the key is not held.
double getDoubleOfVariable(const QString& key);
// "True" or "False".
QString getStringFromBoolean(bool value);

}  // namespace CommonPreferencesModule
