/*
 * Checks the login sheet on its own, with no program running. One test builds the start-up,
 * data-loader and second-account sheets and compares each one's title, account label, message
 * label and the left-to-right order of its visible buttons. The other test presses Cancel by mouse
 * and by Escape, and counts which of the sheet's two signals each press raises. The two helpers
 * read a sheet through its child widgets, so a sheet must be shown inside a shown window before
 * they give a useful answer.
 */
#include "app/windows/loginsheet.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The titles of the buttons shown, in the order they stand from left to right.
QStringList shownButtons(const LoginSheet &sheet)
{
    // Only visible buttons are kept, and isVisible stays false until the sheet and every parent
    // are shown; a button the sheet hides never counts as a second Cancel.
    QList<QPushButton *> buttons;
    for (QPushButton *button : sheet.findChildren<QPushButton *>())
        if (button->isVisible())
            buttons << button;
    // findChildren gives creation order, not layout order, so the buttons are sorted by their x
    // position mapped into the sheet. For example, buttons at x 110 and x 20 come out as the one
    // at 20, then the one at 110.
    std::sort(buttons.begin(), buttons.end(), [&sheet](QPushButton *a, QPushButton *b) {
        return a->mapTo(&sheet, QPoint()).x() < b->mapTo(&sheet, QPoint()).x();
    });
    QStringList titles;
    for (const QPushButton *button : buttons)
        titles << button->text();
    return titles;
}

// The text of the label whose buddy is the account field, or an empty string when no label has it
// as buddy; each case's account text is compared with this.
QString accountLabel(const LoginSheet &sheet)
{
    for (const QLabel *label : sheet.findChildren<QLabel *>())
        if (label->buddy() == sheet.userTextField())
            return label->text();
    return QString();
}

// The start-up sheet, the data loader's and a second account's: their own texts, one layout.
TEST(LoginSheet, EverySheetKeepsItsTextsInOneLayoutWithOneCancel)
{
    // Each case pairs a way to make a sheet with the title, message and account label it must
    // show; an empty message means the message label must be hidden.
    const struct
    {
        const char *what;
        std::function<LoginSheet *(QWidget *)> make;
        QString title;
        QString message;
        QString account;
    } cases[] = {
        {"start-up", [](QWidget *parent) { return new LoginSheet(parent); }, "Google Account",
         "Enter the account and password of your Google account.", "Account:"},
        {"data loader",
         [](QWidget *parent) {
             return new LoginSheet({"Google Account", QString(), "Account:"}, parent);
         },
         "Google Account", QString(), "Account:"},
        {"second account",
         [](QWidget *parent) {
             return new LoginSheet({QString(), QString(), "Google account:"}, parent);
         },
         QString(), QString(), "Google account:"},
    };
    // Holds the button order of the first case. Every later case, and every sheet after its
    // browser step is switched on, must match it.
    QStringList firstOrder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.show();
        LoginSheet *const sheet = c.make(&window);
        sheet->show();
        EXPECT_EQ(sheet->windowTitle(), c.title);
        EXPECT_EQ(accountLabel(*sheet), c.account);
        auto *const message = sheet->findChild<QLabel *>("loginMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->isVisible(), !c.message.isEmpty());
        EXPECT_EQ(message->text(), c.message);
        // Login stays the default button wherever it stands.
        EXPECT_TRUE(sheet->loginButton()->isDefault());
        const QStringList order = shownButtons(*sheet);
        EXPECT_EQ(order.count("Cancel"), 1);
        EXPECT_EQ(order.count("Login"), 1);
        if (firstOrder.isEmpty())
            firstOrder = order;
        EXPECT_EQ(order, firstOrder);
        // Signing in through the browser, and waiting for it, shows no second Cancel.
        sheet->setSignsInWithBrowser(true, true);
        sheet->setWaitingForBrowser(true);
        EXPECT_EQ(shownButtons(*sheet), firstOrder);
    }
}

TEST(LoginSheet, CancelStopsTheBrowserStepWhileItRuns_ElseCancelsTheSheet)
{
    LoginSheet sheet;
    sheet.setSignsInWithBrowser(true, true);
    sheet.show();
    QSignalSpy cancelled(&sheet, &LoginSheet::cancelRequested);
    QSignalSpy stopped(&sheet, &LoginSheet::browserCancelRequested);
    // The counts are running totals on one sheet and one pair of spies. While waiting, the click
    // and then Escape each stop the browser step, so stopped goes to 1, then 2. Once not waiting,
    // each press cancels the sheet, so cancelled goes to 1, then 2, and stopped stays at 2.
    const struct
    {
        bool waiting;
        bool escape;
        int cancelled;
        int stopped;
    } cases[] = {
        {true, false, 0, 1},
        {true, true, 0, 2},
        {false, false, 1, 2},
        {false, true, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.waiting) + (c.escape ? " escape" : " button"));
        sheet.setWaitingForBrowser(c.waiting);
        if (c.escape)
            QTest::keyClick(&sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(cancelled.size(), c.cancelled);
        EXPECT_EQ(stopped.size(), c.stopped);
        // The owner closes the sheet; Cancel alone never does.
        EXPECT_TRUE(sheet.isVisible());
    }
}

} // namespace
