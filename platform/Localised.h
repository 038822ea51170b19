#pragma once

#include <QString>

// The text of a localisable constant: the translation installed for `key`
// ("App.FileNotExistMessage": the part before the first "." is the translation
// context, the whole key the source text), or `englishDefault` when there is none.
QString localised(const QString& key, const QString& englishDefault);

// Installs the translation of the user's language from `folder`
// ("orvantis_de.qm" and the like), when there is one.
void installTranslations(const QString& folder);

// `text` with the modifier keys named as the keyboard of this system names
// them: on macOS as written (Shift, Option, Command); elsewhere the Option key
// is Alt and the Command key Ctrl.
QString withPlatformKeyNames(const QString& text);
