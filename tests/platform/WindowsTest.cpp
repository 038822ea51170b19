/*
 * Lays out a window of nested controls with LockedLayout at a design size of 660 x 520, then
 * checks where each control lands in window coordinates, both at that size and after resizing.
 * Each rectangle passed to add is in window coordinates, even for controls inside a group box. Its
 * lock flags say which edges keep their design distance to the window's matching edge.
 */
#include "LockedLayout.h"
#include "QtPrinting.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using L = LockedLayout;

// The main window's layout at 660 x 520, enough of it to see every kind of lock.
class MainWindowLayout : public testing::Test {
protected:
    MainWindowLayout() : layout_(&window_, QSize(660, 520))
    {
        window_.resize(660, 520);
        layout_.add(view_, {10, 10, 500, 500}, L::Left | L::Top | L::Right | L::Bottom);
        // Locked to Top and Right only, the group box moves with the right edge but keeps its
        // size: at 900 wide its x goes from 520 to 520 + 240 = 760.
        layout_.add(properties_, {520, 10, 130, 280}, L::Top | L::Right);
        layout_.add(apply_, {550, 260, 90, 20}, L::Top | L::Right);
        // Adding Bottom stretches the height as well: 210 + (700 - 520) = 390 at 900 x 700.
        layout_.add(selection_, {520, 300, 130, 210}, L::Top | L::Right | L::Bottom);
        layout_.add(list_, {530, 360, 110, 110}, L::Top | L::Right | L::Bottom);
        layout_.add(add_, {530, 480, 20, 20}, L::Right | L::Bottom);
        layout_.add(show_, {580, 480, 60, 20}, L::Right | L::Bottom);
        // With no locks, the control keeps its design rectangle at every window size.
        layout_.add(unlocked_, {5, 5, 10, 10}, {});
    }

    QRect inWindow(const QWidget* control) const
    {
        // Maps the control's origin through each parent up to the window, so controls nested in
        // group boxes compare in window coordinates.
        return QRect(control->mapTo(&window_, QPoint(0, 0)), control->size());
    }

    QWidget window_;
    LockedLayout layout_;
    QWidget* view_ = new QWidget(&window_);
    QGroupBox* properties_ = new QGroupBox(&window_);
    QPushButton* apply_ = new QPushButton(properties_);
    QGroupBox* selection_ = new QGroupBox(&window_);
    QListWidget* list_ = new QListWidget(selection_);
    QPushButton* add_ = new QPushButton(selection_);
    QPushButton* show_ = new QPushButton(selection_);
    QWidget* unlocked_ = new QWidget(&window_);
};

TEST_F(MainWindowLayout, DesignSizeGivesTheDesignGeometry)
{
    EXPECT_EQ(inWindow(view_), QRect(10, 10, 500, 500));
    EXPECT_EQ(inWindow(apply_), QRect(550, 260, 90, 20));
    // The layout turns window coordinates into parent ones: 550 - 520 = 30 and 260 - 10 = 250,
    // measured from the group box's corner.
    EXPECT_EQ(apply_->geometry(), QRect(30, 250, 90, 20));  // inside its group box
    EXPECT_EQ(inWindow(list_), QRect(530, 360, 110, 110));
}

TEST_F(MainWindowLayout, ResizedTo900By700EveryControlKeepsItsLockedDistances)
{
    window_.resize(900, 700);
    window_.show();
    // With all four locks, the view grows by the full change: 500 + 240 wide by 500 + 180 high.
    EXPECT_EQ(inWindow(view_), QRect(10, 10, 740, 680));
    EXPECT_EQ(inWindow(properties_), QRect(760, 10, 130, 280));
    EXPECT_EQ(inWindow(apply_), QRect(790, 260, 90, 20));
    EXPECT_EQ(inWindow(selection_), QRect(760, 300, 130, 390));
    EXPECT_EQ(inWindow(list_), QRect(770, 360, 110, 290));
    EXPECT_EQ(inWindow(add_), QRect(770, 660, 20, 20));
    EXPECT_EQ(inWindow(show_), QRect(820, 660, 60, 20));
    EXPECT_EQ(inWindow(unlocked_), QRect(5, 5, 10, 10));

    // Going back to the design size gives the design rectangles again. This shows each placement
    // follows from the design geometry, not from the previous size.
    window_.resize(660, 520);
    EXPECT_EQ(inWindow(view_), QRect(10, 10, 500, 500));
    EXPECT_EQ(inWindow(show_), QRect(580, 480, 60, 20));
}

}  // namespace
