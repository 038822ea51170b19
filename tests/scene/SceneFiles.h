#pragma once

// Files for the scene model's tests, in a folder of the test's own.

#include "Fixtures.h"
#include "FolderItem.h"
#include "SceneModel.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SceneFiles {
public:
    // A box from (-3, -2, -1) to (3, 2, 1), under `name`.
    FolderItem box(const QString& name = QStringLiteral("Box.3dmf")) const
    {
        const QString path = folder_.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("Box.3dmf")), path));
        return FolderItem(path);
    }

    FolderItem text(const QString& name, const QByteArray& bytes) const
    {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return FolderItem(file.fileName());
    }

    QString path(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
};

// The objects' file paths, in the scene's order.
inline QStringList objectPaths(const SceneModel& scene)
{
    QStringList all;
    for (int i = 0; i < scene.objectCount(); ++i)
        all << scene.objectPath(i);
    return all;
}
