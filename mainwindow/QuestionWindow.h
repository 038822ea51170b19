#pragma once

#include <QDialog>
#include <QString>

// A modal question with two answer buttons: the first (at the right) is the
// default button, answered by Return; the second (at the left) is the cancel
// button, answered by Escape. A button's press closes the dialog for good.
class QuestionWindow : public QDialog {
    Q_OBJECT
public:
    // The question that is open; a new, hidden one when none is.
    static QuestionWindow* instance();

    // Shows `question` with the two captions, modally within `parent` (or on
    // its own when there is none), and gives the caption of the button pressed.
    QString getAnswerToQuestion(const QString& question, const QString& firstCaption,
                                const QString& secondCaption, QWidget* parent);

    void SecondPushButton_Action();
    void FirstPushButton_Action();

    // The caption of the button that closed the dialog.
    QString answer_;

protected:
    // Escape, and any other road out of the dialog, presses the cancel button.
    void reject() override;

private:
    QuestionWindow();
    void answerWith(const QString& buttonName);
};
