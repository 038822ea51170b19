#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// A plain 300 x 100 box without a title bar, centred on the main screen: the
// application's name and version, a credit line and the address of the maker's
// web site on a brushed-metal backdrop. It fades in, stays five seconds, fades
// out and closes itself; a click on the address opens the site in the browser.
//
// Its controls are found by their Qt object names: the labels "NameStaticText",
// "DevelopedStaticText" and "URLStaticText", the timers "FadeInTimer",
// "AboutTimer" and "FadeOutTimer".
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // The open About window; a new, hidden one when none is open. Closing the
    // window forgets it.
    static AboutWindow* instance();

    // The labels' handlers.
    void NameStaticText_Open();
    void URLStaticText_MouseEnter();
    void URLStaticText_MouseExit();
    bool URLStaticText_MouseDown(int X, int Y);
    // The window's Open: centres the window and makes it wholly transparent.
    void Event_Open();
    // The fade: in by steps of 10 from 255 down to 5, a hold of five seconds,
    // out by steps of 10 from 0 up to 250, then the window closes.
    void FadeInTimer_Action();
    void AboutTimer_Action();
    void FadeOutTimer_Action();

    static QString DevelopedStaticTextText();

    // The transparency level that the fade applies next.
    qint32 timerCounter_ = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AboutWindow();
    QLabel* label(const char* name) const;
    QTimer* timer(const char* name) const;

    QPixmap backdrop_;
};

// The About window's backdrop, read from the application's resources at the
// first call and kept; none (nothing kept) when the resources lack it.
QPixmap AboutWindowMetalPicture();
