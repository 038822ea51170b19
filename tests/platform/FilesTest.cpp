/*
 * Covers the file layer: FolderItem paths and checks, line reading through OpenAsTextFile with its
 * line and size bounds, writing through CreateTextFile, the preferences-folder override, and
 * FileType registration and ending matching. The Files fixture gives each test its own temporary
 * folder, with helpers that write and read raw bytes beside the stream under test, and readLines,
 * which reads lines through the stream.
 */
#include "CapturedMessages.h"
#include "FileType.h"
#include "FolderItem.h"
#include "QtPrinting.h"
#include "QtServices.h"
#include "WaitingFifo.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Files : public testing::Test {
protected:
    QTemporaryDir dir_;

    // The name may contain subfolders or "..", joined onto the test folder.
    FolderItem item(const QString& name) const { return FolderItem(dir_.filePath(name)); }

    void writeBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir_.filePath(name));
        // An ASSERT inside a helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readBytes(const QString& name) const
    {
        QFile file(dir_.filePath(name));
        // "<missing>" tells an absent file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList readLines(const QString& name) const
    {
        auto stream = item(name).OpenAsTextFile();
        QStringList lines;
        // A file that cannot be opened gives an empty list.
        while (stream && !stream->AtEnd())
            lines << stream->ReadLine();
        return lines;
    }
};

TEST_F(Files, ItemKnowsItsNamePathAndExistence)
{
    writeBytes("Box.3dmf", "x");
    // "sub" does not exist, yet the path is normalized to the file itself.
    const FolderItem box = item("sub/../Box.3dmf");
    EXPECT_EQ(box.Name(), "Box.3dmf");
    EXPECT_EQ(box.AbsolutePath(), QDir(dir_.path()).filePath("Box.3dmf"));
    EXPECT_TRUE(box.Exists());
    EXPECT_FALSE(box.IsFolder());
    EXPECT_FALSE(item("gone.3dmf").Exists());
    EXPECT_EQ(GetFolderItem(QString()), std::nullopt);
}

// A line of a binary file read as a path: it finds nothing, and nothing is
// said of it on the terminal.
TEST_F(Files, APathWithANulCharacterFindsNothingAndSaysNothing)
{
    const CapturedMessages messages;
    EXPECT_FALSE(GetFolderItem(dir_.path() + QStringLiteral("/a") + QChar(0) + QStringLiteral("b")));
    // The same folder without the NUL is found, which shows that only the NUL made the first
    // lookup fail.
    EXPECT_TRUE(GetFolderItem(dir_.path() + QStringLiteral("/ab")));
    EXPECT_EQ(messages.texts(), QStringList());
}

TEST_F(Files, ChildIsOnlyAPlainNameInsideAnExistingFolder)
{
    const FolderItem folder(dir_.path());
    // A child that does not exist yet is still given, as long as its folder exists.
    ASSERT_TRUE(folder.Child("Orvantis"));
    EXPECT_EQ(folder.Child("Orvantis")->AbsolutePath(), dir_.filePath("Orvantis"));
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(folder.Child(bad), std::nullopt) << bad;
    EXPECT_EQ(item("missing").Child("x"), std::nullopt);
}

TEST_F(Files, LinesEndWithAnyTerminator)
{
    // "\n", "\r\n" and a lone "\r" each end a line. "\r\n\r\n" gives one empty line, and a last
    // line without a terminator is kept.
    writeBytes("mixed", "one\ntwo\r\nthree\rfour\r\n\r\nsix");
    EXPECT_EQ(readLines("mixed"), QStringList({"one", "two", "three", "four", "", "six"}));
    writeBytes("trailing", "a\r\n");
    // A final terminator does not add an empty line.
    EXPECT_EQ(readLines("trailing"), QStringList({"a"}));
    writeBytes("empty", "");
    EXPECT_EQ(readLines("empty"), QStringList());
}

TEST_F(Files, CarriageReturnAndLineFeedSplitAcrossReadsMakeOneTerminator)
{
    // The stream reads 64 KiB at a time: put "\r" last in the first read.
    QByteArray bytes(64 * 1024 - 1, 'a');
    bytes += "\r\nb";
    writeBytes("split", bytes);
    const QStringList lines = readLines("split");
    // Exactly two lines: the split "\r\n" must not produce an empty line between them.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "b");
}

TEST_F(Files, HugeBinaryFileReadsInBoundedLines)
{
    QByteArray bytes(3 * 1024 * 1024, '\0');
    // A fixed seed makes the bytes the same on every run. After the replacements, the only
    // terminator is at byte 100.
    QRandomGenerator random(7);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    bytes.replace('\n', 'x').replace('\r', 'x');
    bytes[100] = '\n';
    writeBytes("binary", bytes);
    auto stream = item("binary").OpenAsTextFile();
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->ReadLine().isEmpty());
    const QString longLine = stream->ReadLine();
    // At most 1 MiB of bytes, each giving at most one replacement character.
    EXPECT_LE(longLine.size(), TextInputStream::maxLineBytes);
    EXPECT_GT(longLine.size(), 0);
    // The test expects the stream to be at its end after that one bounded line, so the remaining
    // bytes never come back as more lines.
    EXPECT_TRUE(stream->AtEnd());
}

TEST_F(Files, OnlyRegularFilesAreReadAndNeverWaitedOn)
{
    WaitingFifo fifo(dir_.filePath("fifo"));
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(item("fifo").OpenAsTextFile());
    EXPECT_FALSE(fifo.waitedOn());
    // /dev/zero never ends and /dev/null is a device, so both are refused, like the folder below.
    for (const char* path : {"/dev/zero", "/dev/null"})
        EXPECT_FALSE(FolderItem(path).OpenAsTextFile()) << path;
    EXPECT_FALSE(FolderItem(dir_.path()).OpenAsTextFile());
}

TEST_F(Files, TextEndsAtItsBound)
{
    // A line, then a hole of zeros past the bound, then a last line: the text
    // ends inside the zeros.
    writeBytes("huge", "first\n");
    QFile file(dir_.filePath("huge"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Seeking past the end and writing leaves a hole of zeros. Two lines come back, "first" and
    // one line cut from the zeros, so "last" is never read.
    ASSERT_TRUE(file.seek(TextInputStream::maxTextBytes + 1024));
    file.write("\nlast\n");
    file.close();
    EXPECT_EQ(readLines("huge").first(), "first");
    EXPECT_EQ(readLines("huge").size(), 2);
}

TEST_F(Files, WrittenLinesReadBack)
{
    auto out = item("prefs").CreateTextFile();
    ASSERT_TRUE(out);
    out->WriteLine("KEY = value");
    out->WriteLine(QString::fromUtf8("naïve = ünïcode"));
    out->Flush();
    EXPECT_TRUE(out->Close());
    // The literal is split so that a following letter such as 'c' is not read as part of a \x
    // escape; ï is C3 AF and ü is C3 BC in UTF-8.
    EXPECT_EQ(readBytes("prefs"), QByteArray("KEY = value\nna\xc3\xaf"
                                             "ve = \xc3\xbc"
                                             "n\xc3\xaf"
                                             "code\n"));
    EXPECT_EQ(readLines("prefs"), QStringList({"KEY = value", QString::fromUtf8("naïve = ünïcode")}));
}

TEST_F(Files, FileKeepsItsOldTextUntilTheStreamCloses)
{
    writeBytes("prefs", "old\n");
    {
        auto out = item("prefs").CreateTextFile();
        ASSERT_TRUE(out);
        out->WriteLine("new");
        out->Flush();
        // Even after Flush the new text has not reached prefs; the old text stays until Close.
        EXPECT_EQ(readBytes("prefs"), "old\n");
    }  // dropped unclosed, as when the program dies while writing
    EXPECT_EQ(readBytes("prefs"), "old\n");
    // Dropping the stream unclosed leaves no extra file in the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"prefs"}));
}

TEST_F(Files, ClosingWithNoLineLeavesAnEmptyFile)
{
    writeBytes("prefs", "old\n");
    auto out = item("prefs").CreateTextFile();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->Close());
    // Closing with no line written still replaces the old text with an empty file.
    EXPECT_EQ(readBytes("prefs"), QByteArray());
}

TEST_F(Files, FileThatCannotBeMadeGivesNoStream)
{
    EXPECT_EQ(item("missing-folder/prefs").CreateTextFile(), nullptr);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    // A path that names a folder cannot be created as a file.
    EXPECT_EQ(item("folder").CreateTextFile(), nullptr);
    EXPECT_EQ(item("missing").OpenAsTextFile(), nullptr);
}

TEST_F(Files, PreferencesFolderCanBeMovedOrTakenAwayForTests)
{
    overridePreferencesFolder(dir_.filePath("config/deeper"));
    const std::optional<FolderItem> folder = PreferencesFolder();
    ASSERT_TRUE(folder);
    // The override folder did not exist before, yet it is a folder once PreferencesFolder returns.
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_EQ(folder->AbsolutePath(), dir_.filePath("config/deeper"));
    overridePreferencesFolder(QString());
    EXPECT_EQ(PreferencesFolder(), std::nullopt);
    writeBytes("file", "x");
    // A regular file cannot serve as the preferences folder.
    overridePreferencesFolder(dir_.filePath("file"));
    EXPECT_EQ(PreferencesFolder(), std::nullopt);
    // Returns to the default, since the override outlives this test.
    overridePreferencesFolder(std::nullopt);
}

TEST(FileTypes, ConvertingToTextRegistersTheTypeForTheDialogs)
{
    FileType type{"Test Model Document", ".tmd;.tm2", "????", "QZ??"};
    EXPECT_EQ(FileType::registered("Test Model Document"), std::nullopt);
    EXPECT_EQ(dialogFilterFor("Test Model Document"), QString());
    // Only converting the type to text registers it, so the lookups above it find nothing.
    EXPECT_EQ(QString(type), "Test Model Document");
    ASSERT_TRUE(FileType::registered("Test Model Document"));
    EXPECT_EQ(FileType::registered("Test Model Document")->MacType, "????");
    // Each ending appears in lower and upper case, separated by spaces.
    EXPECT_EQ(dialogFilterFor("Test Model Document"), "Test Model Document (*.tmd *.TMD *.tm2 *.TM2)");
}

TEST(FileTypes, MatchesEndingsInAnyCase)
{
    const FileType type{"3DMF", ".3dmf", "????", "QZ??"};
    EXPECT_TRUE(type.matches("Box.3DMF"));
    EXPECT_TRUE(type.matches("box.3dmf"));
    EXPECT_TRUE(type.matches("box.3Dmf"));
    // The ending must be the last one, and "dmf" with no dot does not match.
    EXPECT_FALSE(type.matches("box.3dmf.txt"));
    EXPECT_FALSE(type.matches("dmf"));
}

}  // namespace
