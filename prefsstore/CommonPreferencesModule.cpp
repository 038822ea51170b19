/*
 * Parses "KEY = value" lines into the shared dictionary_, which every getter reads through
 * getStringOfVariable, so a key never loaded reads as empty text, and as false.
 */
#include "CommonPreferencesModule.h"

#include "Numbers.h"

namespace CommonPreferencesModule {

namespace {
// The program writes a few hundred bytes; more than this is not a preferences file.
constexpr qsizetype maxFileText = 1 << 20;
}  // namespace

void loadFile(const std::optional<FolderItem>& file)
{
    if (!file || !file->Exists())
        return;
    const std::unique_ptr<TextInputStream> stream = file->OpenAsTextFile();
    if (!stream)
        return;
    if (!dictionary_)
        dictionary_.emplace();
    // Counts characters, plus one per line for its terminator; the limit is checked before each
    // read, so the last line read can pass it.
    qsizetype textRead = 0;
    while (!stream->AtEnd() && textRead < maxFileText) {
        const QString line = stream->ReadLine();
        textRead += line.size() + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // A later equal key replaces the value; only the first "=" splits, so "A = b = c" gives
        // key "A" and value "b = c".
        dictionary_->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    stream->Close();
}

bool isValueOfVariableDefined(const QString& key) { return !getStringOfVariable(key).isEmpty(); }

QString getStringOfVariable(const QString& key) { return dictionary_ ? dictionary_->value(key) : QString(); }

bool getBooleanOfVariable(const QString& key) { return getStringOfVariable(key) == QLatin1String("True"); }

double getDoubleOfVariable(const QString& key) { return CDbl(getStringOfVariable(key)); }

QString getStringFromBoolean(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace CommonPreferencesModule
