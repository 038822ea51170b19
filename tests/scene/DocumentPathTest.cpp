#include "DocumentPath.h"

#include <gtest/gtest.h>

namespace {

// Paths that a line of the document keeps as they are: written unchanged.
TEST(DocumentPath, APathThatReadsBackIsWrittenAsItIs)
{
    for (const QString& path : {QStringLiteral("/home/me/Box.3dmf"), QStringLiteral("/home/me/a = b.3dmf"),
                                QStringLiteral("/tmp/ spaced /x%20y#1?.3dmf"), QString::fromUtf8("/tmp/naïve.3dmf"),
                                QStringLiteral("/tmp/file:/x.3dmf")}) {
        EXPECT_EQ(pathAsDocumentText(path), path);
        EXPECT_EQ(pathFromDocumentText(path), path);
    }
}

// Paths that the line would break or trim: written as a URL, read back whole.
TEST(DocumentPath, APathWithALineBreakOrTrailingBlankRoundTripsAsAURL)
{
    for (const QString& path :
         {QStringLiteral("/tmp/two\nlines.3dmf"), QStringLiteral("/tmp/cr\r.3dmf"), QStringLiteral("/tmp/blank.3dmf "),
          QStringLiteral("/tmp/tab\t"), QString::fromUtf8("/tmp/ü 100% #1?\n"), QStringLiteral("/tmp/dir \n/x")}) {
        const QString text = pathAsDocumentText(path);
        EXPECT_TRUE(text.startsWith("file:///")) << text.toStdString();
        EXPECT_FALSE(text.contains('\n') || text.contains('\r') || text.contains(' ') || text.contains('\t'));
        EXPECT_EQ(pathFromDocumentText(text), path) << text.toStdString();
    }
    EXPECT_EQ(pathAsDocumentText("/tmp/blank "), "file:///tmp/blank%20");
}

}  // namespace
