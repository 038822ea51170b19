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

QPushButton* button(QDialog& dialog, const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); }

TEST(QuestionWindow, ShowsTheQuestionAndTheCaptionsInItsLayout)
{
    ScriptedServices services;
    services.dialogScripts.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.size(), QSize(300, 130));
        EXPECT_EQ(dialog.minimumSize(), QSize(300, 130));
        EXPECT_EQ(dialog.maximumSize(), QSize(300, 130));
        EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
        const auto* question = dialog.findChild<QLabel*>("QuestionStaticText");
        EXPECT_EQ(question->geometry(), QRect(10, 10, 280, 80));
        EXPECT_TRUE(question->wordWrap());
        EXPECT_EQ(question->text(), QString(400, 'x'));
        EXPECT_EQ(button(dialog, "SecondPushButton")->geometry(), QRect(10, 100, 80, 20));
        EXPECT_EQ(button(dialog, "SecondPushButton")->text(), "Later");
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
    EXPECT_EQ(shown->parentWidget(), &parent);
    QuestionWindow* next = QuestionWindow::instance();
    EXPECT_NE(next, shown);
    EXPECT_EQ(next->answer_, "");
    delete next;
    EXPECT_EQ(services.calls, QStringList("runModal"));
}

TEST(QuestionWindow, EqualCaptionsCannotBeToldApart)
{
    ScriptedServices services;
    services.dialogScripts.push_back(ScriptedServices::press("Same"));
    EXPECT_EQ(QuestionWindow::instance()->getAnswerToQuestion("?", "Same", "Same", nullptr), "Same");
}

}  // namespace
