/*
 * Checks the modal question dialog of QuestionWindow, with ScriptedServices taking the user's
 * part. Each test queues a script before asking; the script receives the shown QDialog, may
 * inspect it, and answers by a button, a key or a close request, after which getAnswerToQuestion
 * returns the caption of the button taken. Widgets are found by object name to check the fixed
 * layout. A file name passed as the last argument is shortened in the middle when the question
 * would not fit its label, and the full name then goes to the label's tooltip.
 */
#include "QuestionWindow.h"

#include "QtPrinting.h"
#include "ScriptedServices.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Asks with the given script answering; the answer.
QString ask(ScriptedServices& services, ScriptedServices::DialogScript script, QWidget* parent = nullptr)
{
    services.dialogScripts.push_back(std::move(script));
    return QuestionWindow::instance()->getAnswerToQuestion("Go on?", "Yes", "No", parent);
}

// Finds a button by object name; null if the dialog has none of that name.
QPushButton* button(QDialog& dialog, const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); }

TEST(QuestionWindow, ShowsTheQuestionAndTheCaptionsInItsLayout)
{
    ScriptedServices services;
    services.dialogScripts.push_back([](QDialog& dialog) {
        // Size, minimum and maximum are all 300 by 130, so the dialog cannot be resized.
        EXPECT_EQ(dialog.size(), QSize(300, 130));
        EXPECT_EQ(dialog.minimumSize(), QSize(300, 130));
        EXPECT_EQ(dialog.maximumSize(), QSize(300, 130));
        // No minimise or maximise button; the close button answers the second caption.
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
        const auto* question = dialog.findChild<QLabel*>("QuestionStaticText");
        EXPECT_EQ(question->geometry(), QRect(10, 10, 280, 80));
        EXPECT_TRUE(question->wordWrap());
        // A 400-character question, one word with no break, is passed through whole.
        EXPECT_EQ(question->text(), QString(400, 'x'));
        EXPECT_EQ(button(dialog, "SecondPushButton")->geometry(), QRect(10, 100, 80, 20));
        EXPECT_EQ(button(dialog, "SecondPushButton")->text(), "Later");
        // The second caption sits left and the first right; only the first is the default, which
        // is why Return and Enter choose it in the answer rows below.
        EXPECT_FALSE(button(dialog, "SecondPushButton")->isDefault());
        EXPECT_EQ(button(dialog, "FirstPushButton")->geometry(), QRect(210, 100, 80, 20));
        EXPECT_EQ(button(dialog, "FirstPushButton")->text(), "Now");
        EXPECT_TRUE(button(dialog, "FirstPushButton")->isDefault());
        button(dialog, "FirstPushButton")->click();
    });
    EXPECT_EQ(QuestionWindow::instance()->getAnswerToQuestion(QString(400, 'x'), "Now", "Later", nullptr), "Now");
}

struct AnswerCase {
    const char* name;
    ScriptedServices::DialogScript script;
    const char* answer;
};

void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class QuestionAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(QuestionAnswers, GiveThePressedButtonsCaption)
{
    ScriptedServices services;
    EXPECT_EQ(ask(services, GetParam().script), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, QuestionAnswers,
    testing::Values(AnswerCase{"FirstButton", ScriptedServices::press("Yes"), "Yes"},
                    AnswerCase{"SecondButton", ScriptedServices::press("No"), "No"},
                    AnswerCase{"Return", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, "Yes"},
                    AnswerCase{"Enter", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Enter); }, "Yes"},
                    AnswerCase{"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, "No"},
                    AnswerCase{"CloseRequest", [](QDialog& d) { d.close(); }, "No"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST(QuestionWindow, EachQuestionGetsANewDialogWithinItsParent)
{
    ScriptedServices services;
    QWidget parent;
    QDialog* shown = nullptr;
    EXPECT_EQ(ask(services, [&shown](QDialog& d) {
        shown = &d;
        d.findChild<QPushButton*>("SecondPushButton")->click();
    }, &parent), "No");
    // The dialog was made a child of the given parent.
    EXPECT_EQ(shown->parentWidget(), &parent);
    // instance() hands out a new dialog each time, with no answer yet; this one is never run, so
    // it is deleted here and calls holds only the question's one runModal.
    QuestionWindow* next = QuestionWindow::instance();
    EXPECT_NE(next, shown);
    EXPECT_EQ(next->answer_, "");
    delete next;
    EXPECT_EQ(services.calls, QStringList("runModal"));
}

struct NameCase {
    const char* name;
    QString fileName;
    bool shortened;
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

class QuestionNames : public testing::TestWithParam<NameCase> {};

// The question about a file, shown whole to its last word whatever the file's
// name: a name too long is shortened in the middle, and its help tag holds it whole.
TEST_P(QuestionNames, ShortenTheNameInTheMiddleAsFarAsTheQuestionNeeds)
{
    const QString before = QStringLiteral("Do you want to see the \"");
    const QString after =
        QStringLiteral("\" object you've added to the scene? (So you won't have to move it manually...)");
    const QString& fileName = GetParam().fileName;
    ScriptedServices services;
    services.dialogScripts.push_back([&](QDialog& dialog) {
        const auto* question = dialog.findChild<QLabel*>("QuestionStaticText");
        EXPECT_EQ(question->geometry(), QRect(10, 10, 280, 80));
        const QString shown = question->text();
        // The shown text keeps the sentence around the name and at least the name's first and last
        // three characters.
        EXPECT_TRUE(shown.startsWith(before + fileName.left(3))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(fileName.right(3) + after)) << shown.toStdString();
        // As the label draws it: wrapped at the ends of words, a word never broken.
        const QRect drawn = question->fontMetrics().boundingRect(
            QRect(0, 0, 280, 1000), int(question->alignment()) | Qt::TextWordWrap, shown);
        EXPECT_LE(drawn.width(), 280);
        EXPECT_LE(drawn.height(), 80);
        if (GetParam().shortened) {
            EXPECT_LT(shown.size(), (before + fileName + after).size());
            // U+2026 is the ellipsis that marks the cut.
            EXPECT_TRUE(shown.contains(QChar(0x2026)));
            // The tooltip holds the whole name only when it was shortened.
            EXPECT_EQ(question->toolTip(), fileName);
        } else {
            EXPECT_EQ(shown, before + fileName + after);
            EXPECT_EQ(question->toolTip(), "");
        }
        button(dialog, "FirstPushButton")->click();
    });
    EXPECT_EQ(QuestionWindow::instance()->getAnswerToQuestion(before + fileName + after, "Yes", "No", nullptr,
                                                              fileName),
              "Yes");
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuestionNames,
    testing::Values(NameCase{"Short", "Box.3dmf", false},
                    NameCase{"OneLongWord",
                             "quesa__SDK__Examples__Support_Files__Models__3DMF__Pod_Racer_"
                             "seen_from_the_left.3dmf",
                             true},
                    NameCase{"ManyWords", QString("a model of many words ").repeated(12) + "end.3dmf", true}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Nothing can be done until the question is answered: a window manager that
// minimises it, and the window behind it, gets both straight back.
TEST(QuestionWindow, AMinimisedQuestionComesBackWithItsWindow)
{
    ScriptedServices services;
    QWidget parent;
    parent.show();
    services.dialogScripts.push_back([&parent](QDialog& dialog) {
        // Both windows are minimised while the question is open.
        parent.showMinimized();
        dialog.showMinimized();
        // The window manager minimises and tells of it in its own time.
        QTest::qWait(200);
        EXPECT_FALSE(dialog.isMinimized());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(parent.isMinimized());
        button(dialog, "SecondPushButton")->click();
    });
    EXPECT_EQ(QuestionWindow::instance()->getAnswerToQuestion("Go on?", "Yes", "No", &parent), "No");
}

TEST(QuestionWindow, EqualCaptionsCannotBeToldApart)
{
    ScriptedServices services;
    services.dialogScripts.push_back(ScriptedServices::press("Same"));
    // Only the caption is returned, so with equal captions the caller cannot tell which button was
    // pressed.
    EXPECT_EQ(QuestionWindow::instance()->getAnswerToQuestion("?", "Same", "Same", nullptr), "Same");
}

}  // namespace
