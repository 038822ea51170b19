#include "QuestionWindow.h"

#include "Services.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<QuestionWindow> openQuestion;

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QuestionWindow* QuestionWindow::instance()
{
    if (!openQuestion)
        openQuestion = new QuestionWindow;
    return openQuestion;
}

QuestionWindow::QuestionWindow()
{
    setObjectName(QStringLiteral("QuestionWindow"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(300, 130);
    QFont system = font();
    system.setPixelSize(12);
    setFont(system);

    auto* question = new QLabel(this);
    question->setObjectName(QStringLiteral("QuestionStaticText"));
    question->setGeometry(10, 10, 280, 80);
    question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    question->setWordWrap(true);
    question->setTextFormat(Qt::PlainText);

    QPushButton* second = makeButton(this, "SecondPushButton", QRect(10, 100, 80, 20));
    QPushButton* first = makeButton(this, "FirstPushButton", QRect(210, 100, 80, 20));
    first->setDefault(true);
    connect(second, &QPushButton::clicked, this, &QuestionWindow::SecondPushButton_Action);
    connect(first, &QPushButton::clicked, this, &QuestionWindow::FirstPushButton_Action);
}

QString QuestionWindow::getAnswerToQuestion(const QString& question, const QString& firstCaption,
                                            const QString& secondCaption, QWidget* parent)
{
    findChild<QLabel*>(QStringLiteral("QuestionStaticText"))->setText(question);
    findChild<QPushButton*>(QStringLiteral("FirstPushButton"))->setText(firstCaption);
    findChild<QPushButton*>(QStringLiteral("SecondPushButton"))->setText(secondCaption);
    answer_ = QString();
    Services::current().runModal(this, parent);
    // Closed for good, whatever closed it: the next question gets a new dialog.
    if (openQuestion == this)
        openQuestion = nullptr;
    deleteLater();
    return answer_;
}

void QuestionWindow::SecondPushButton_Action() { answerWith(QStringLiteral("SecondPushButton")); }

void QuestionWindow::FirstPushButton_Action() { answerWith(QStringLiteral("FirstPushButton")); }

void QuestionWindow::reject() { SecondPushButton_Action(); }

void QuestionWindow::answerWith(const QString& buttonName)
{
    answer_ = findChild<QPushButton*>(buttonName)->text();
    done(QDialog::Accepted);
}
