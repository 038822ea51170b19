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
    // `name`, when the question holds one (a file's name), is shortened in the
    // middle as far as the whole question needs to fit its text area, and then
    // shown whole as the text's help tag.
    QString getAnswerToQuestion(const QString& question, const QString& firstCaption,
                                const QString& secondCaption, QWidget* parent,
                                const QString& name = QString());

    void SecondPushButton_Action();
    void FirstPushButton_Action();

    // The caption of the button that closed the dialog.
    QString answer_;

protected:
    // Escape, and any other road out of the dialog, presses the cancel button.
    void reject() override;
    void changeEvent(QEvent* event) override;

private:
    QuestionWindow();
    void answerWith(const QString& buttonName);
};
