// What an installation tells the desktop, read back as the desktop reads it:
// the document types from the prefix's MIME database (Qt's QMimeDatabase
// reads the same shared-mime-info files as the file managers), the launcher
// and the icons.
#include "Fixtures.h"
#include "QtPrinting.h"
#include "SceneWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Taken from a build definition; the tests below read installed files under this folder.
const QString prefix = QStringLiteral(ORVANTIS_INSTALL_PREFIX);
const QString model3DMF = QStringLiteral("model/x-3dmf");
const QString sceneDocument = QStringLiteral("application/x-orvantis-scene");

class Installed : public testing::Test {
protected:
    // The desktop looks in the prefix first, then in the system's folders; the
    // user's own folder is left empty.
    static void SetUpTestSuite()
    {
        // Static, so the empty folder lives until the program exits and XDG_DATA_HOME keeps naming
        // a real directory for every test in the suite.
        static QTemporaryDir userData;
        qputenv("XDG_DATA_HOME", QFile::encodeName(userData.path()));
        // encodeName turns the path into the file system's byte encoding; the list is separated by
        // colons.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(prefix + QStringLiteral("/share:/usr/share")));
    }

    // mimeTypeForFile looks at both the file name and the content, so files without an ending are
    // typed by their bytes alone.
    static QString typeOf(const QString& path) { return QMimeDatabase().mimeTypeForFile(path).name(); }

    // If the file cannot be opened, the failure is recorded with its name and the test still runs
    // the lookup. The QFile closes when it goes out of scope, so the bytes are written before the
    // returned path is typed.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(files_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return file.fileName();
    }

    // Each test gets a fresh folder, deleted together with the fixture.
    QTemporaryDir files_;
};

QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixturePath(name));
    // A missing fixture gives empty bytes, so that case fails on its expected type instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A box in one of the binary encodings.
QByteArray binaryBox(fixture::Encoding encoding)
{
    // The same box object is written in whichever byte order the caller picks.
    const std::vector<uint8_t> bytes =
        fixture::write({fixture::Obj("Box", "box ").floats({0, 4, 0, 0, 0, 2, 6, 0, 0, -3, -2, -1})}, encoding);
    // Converts the byte vector into the QByteArray that write() takes.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

struct TypeCase {
    const char* what;
    const char* name;
    // The bytes are built only when the test body runs, not when the suite is registered.
    std::function<QByteArray()> bytes;
    QString type;
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.what; }

// Combining the fixture with the parameter means the XDG setup also applies to every row.
class DocumentType : public Installed, public testing::WithParamInterface<TypeCase> {};

TEST_P(DocumentType, ResolvesByNameOrContent)
{
    const TypeCase& c = GetParam();
    EXPECT_EQ(typeOf(write(QLatin1String(c.name), c.bytes())), c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DocumentType,
    testing::Values(
        TypeCase{"text 3DMF", "Box.3dmf", [] { return fixtureBytes("Box.3dmf"); }, model3DMF},
        TypeCase{"upper-case ending", "BOX.3DMF", [] { return fixtureBytes("Box.3dmf"); }, model3DMF},
        TypeCase{"text 3DMF without ending", "Box", [] { return fixtureBytes("Box.3dmf"); }, model3DMF},
        TypeCase{"binary 3DMF", "Box.3dmf", [] { return binaryBox(fixture::Encoding::BigEndian); }, model3DMF},
        TypeCase{"binary 3DMF without ending", "Box",
                 [] { return binaryBox(fixture::Encoding::BigEndian); }, model3DMF},
        TypeCase{"byte-swapped binary 3DMF without ending", "Box",
                 [] { return binaryBox(fixture::Encoding::LittleEndian); }, model3DMF},
        TypeCase{"scene document", "Room.scene", [] { return QByteArray("CAMERA_POSITION_X = 0\n"); },
                 sceneDocument},
        TypeCase{"text that starts like a binary header", "Notes", [] { return QByteArray("3DMF files\n"); },
                 QStringLiteral("text/plain")}),
    [](const testing::TestParamInfo<TypeCase>& info) {
        QString name = QString::fromLatin1(info.param.what);
        // gtest allows only letters, digits and underscores in names, so "byte-swapped binary 3DMF
        // without ending" becomes "byteswappedbinary3DMFwithoutending".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
        return name.toStdString();
    });

TEST_F(Installed, TypesHaveTheirNamesAndScenesAreText)
{
    const QMimeDatabase types;
    EXPECT_EQ(types.mimeTypeForName(model3DMF).comment(), "3DMF Document");
    EXPECT_EQ(types.mimeTypeForName(sceneDocument).comment(), "Orvantis Scene Document");
    // inherits() follows the declared parent types, so scene documents count as plain text.
    EXPECT_TRUE(types.mimeTypeForName(sceneDocument).inherits(QStringLiteral("text/plain")));
}

TEST_F(Installed, EveryCorpusFileIsA3DMFDocumentByNameAndByContent)
{
    const QDir corpus(QStringLiteral(ORVANTIS_CORPUS_DIR));
    const QStringList files =
        corpus.entryList({QStringLiteral("*.3dmf")}, QDir::Files);  // the filter ignores letter case
    // Without a corpus the test is skipped instead of failing.
    if (files.isEmpty())
        GTEST_SKIP() << "no 3DMF corpus; it is expected at " << ORVANTIS_CORPUS_DIR;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(typeOf(corpus.filePath(name)), model3DMF);
        // Each corpus file is also copied to a name with no ending, so only its content can decide
        // the type.
        const QString unnamed = files_.filePath(QStringLiteral("unnamed"));
        // QFile::copy does not overwrite an existing file, so the previous file's copy is removed
        // first.
        QFile::remove(unnamed);
        ASSERT_TRUE(QFile::copy(corpus.filePath(name), unnamed));
        EXPECT_EQ(typeOf(unnamed), model3DMF);
    }
}

// The launcher's keys, from its [Desktop Entry] group.
std::map<QString, QString> desktopEntry(const QString& path)
{
    // A missing launcher gives an empty map, and every lookup in the test then yields an empty
    // string.
    std::map<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A group header switches the reading on or off, so only keys in [Desktop Entry] are kept.
        // A key repeated in that group keeps its last value.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(QLatin1Char('=')))
            keys[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
    }
    return keys;
}

TEST_F(Installed, TheLauncherOpensBothTypesWithTheInstalledProgram)
{
    auto entry = desktopEntry(prefix + QStringLiteral("/share/applications/orvantis.desktop"));
    // operator[] gives an empty value for a missing key, which makes the comparison fail rather
    // than throw.
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Exec"], "orvantis %F");
    EXPECT_EQ(entry["Icon"], "orvantis");
    // The list ends with ';', and SkipEmptyParts drops the empty piece after it; the comparison is
    // order-sensitive.
    const QStringList types = entry["MimeType"].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(types, QStringList({model3DMF, sceneDocument}));
    for (const QString& type : types)
        EXPECT_TRUE(QMimeDatabase().mimeTypeForName(type).isValid()) << type.toStdString();
    // The program must be installed with its execute permission.
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/orvantis")).isExecutable());
}

TEST_F(Installed, TheIconIsInTheHicolorThemeAsSvgAndAtEveryPngSize)
{
    const QString theme = prefix + QStringLiteral("/share/icons/hicolor/");
    const QFileInfo svg(theme + QStringLiteral("scalable/apps/orvantis.svg"));
    ASSERT_TRUE(svg.exists());
    EXPECT_GT(svg.size(), 0);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // A PNG that fails to load gives a null image, so the size check reports it.
        const QImage png(theme + QStringLiteral("%1x%1/apps/orvantis.png").arg(size));
        EXPECT_EQ(png.size(), QSize(size, size)) << size;
        // Drawn on a tile: the middle is not transparent, the corners are.
        EXPECT_EQ(png.pixelColor(size / 2, size / 2).alpha(), 255) << size;
        // (0, 0) is the top-left corner.
        EXPECT_EQ(png.pixelColor(0, 0).alpha(), 0) << size;
    }
}

}  // namespace
