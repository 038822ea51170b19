/*
 * Keeps one process-wide registry of file types by name: converting a type to its name adds it,
 * and registered reads a copy back, both under the same mutex.
 */
#include "FileType.h"

#include <QHash>
#include <QMutex>

namespace {

QMutex registryMutex;
QHash<QString, FileType>& registry()
{
    static QHash<QString, FileType> types;
    return types;
}

}  // namespace

FileType::operator QString() const
{
    QMutexLocker lock(&registryMutex);
    // The first type registered under a name stays; a later type of that name with other endings
    // does not replace it.
    if (!registry().contains(Name))
        registry().insert(Name, *this);
    return Name;
}

QStringList FileType::extensionList() const
{
    QStringList list;
    for (const QString& part : Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString ending = part.trimmed().toLower();
        // An ending without its "." gets one, so "3DMF; .Obj" gives ".3dmf" and ".obj".
        list << (ending.startsWith(QLatin1Char('.')) ? ending : QLatin1Char('.') + ending);
    }
    return list;
}

bool FileType::matches(const QString& fileName) const
{
    for (const QString& ending : extensionList())
        if (fileName.endsWith(ending, Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<FileType> FileType::registered(const QString& name)
{
    QMutexLocker lock(&registryMutex);
    const auto found = registry().constFind(name);
    if (found == registry().constEnd())
        return std::nullopt;
    return *found;
}
