#include "QuestionWindow.h"

#include "QtServices.h"

#include <QEvent>
#include <QFontMetrics>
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

// Whether `text` fits `area` when wrapped at the ends of its words.
bool fitsWrapped(const QFontMetrics& metrics, const QSize& area, const QString& text)
{
    const QRect needed =
        metrics.boundingRect(QRect(QPoint(), area), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return needed.width() <= area.width() && needed.height() <= area.height();
}

// `question` with its first `name` shortened in the middle, no more than the
// whole question needs to fit `area`.
QString fitted(const QString& question, const QString& name, const QFontMetrics& metrics, const QSize& area)
{
    const qsizetype at = question.indexOf(name);
    if (name.isEmpty() || at < 0 || fitsWrapped(metrics, area, question))
        return question;
    auto shortenedTo = [&](int width) {
        return QString(question).replace(at, name.size(), metrics.elidedText(name, Qt::ElideMiddle, width));
    };
    // The widest shortening that fits, found by halves.
    int low = 0;
    int high = metrics.horizontalAdvance(name);
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fitsWrapped(metrics, area, shortenedTo(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    return shortenedTo(low);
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
    setWindowFlags(dialogWindowFlags);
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
                                            const QString& secondCaption, QWidget* parent,
                                            const QString& name)
{
    auto* text = findChild<QLabel*>(QStringLiteral("QuestionStaticText"));
    text->setText(fitted(question, name, text->fontMetrics(), text->size()));
    text->setToolTip(text->text() == question ? QString() : name);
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

// Some window managers give every dialog a minimise button, and minimise the
// window behind it too: the question and its window come straight back, since
// nothing else can be done until it is answered.
void QuestionWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    if (QWidget* behind = parentWidget(); behind && behind->window()->isMinimized())
        behind->window()->showNormal();
    showNormal();
}

void QuestionWindow::answerWith(const QString& buttonName)
{
    answer_ = findChild<QPushButton*>(buttonName)->text();
    done(QDialog::Accepted);
}
