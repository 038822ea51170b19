/*
 * Writes a path onto a scene document's line as it is when reading it back would keep it, and
 * otherwise as a percent-escaped file URL, which the reader turns back into the path.
 */
#include "DocumentPath.h"

#include <QUrl>

namespace {
const QString fileScheme = QStringLiteral("file://");
}

QString pathAsDocumentText(const QString& path)
{
    // An empty path counts as surviving; the isEmpty() test guards back(), which needs at least
    // one character.
    const bool survivesReading = !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r')) &&
                                 (path.isEmpty() || !path.back().isSpace());
    if (survivesReading)
        return path;
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString pathFromDocumentText(const QString& text)
{
    if (!text.startsWith(fileScheme))
        return text;
    return QUrl(text, QUrl::StrictMode).toLocalFile();
}
