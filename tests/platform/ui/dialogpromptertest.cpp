/*
 * Tests DialogPrompter against real QMessageBox windows. runModal blocks, so its answers come from
 * zero-delay timers that run inside the modal loop; beginSheet opens a window-modal box on a shown
 * window and hands its answer to a callback on a later turn of the event loop. Answers count from
 * kAlertFirstButtonReturn by the position of the button among the titles given. The tests check
 * button order and default, the icon each style gives, and what Escape or the close box answers,
 * which the shared kLeftCases table spells out for both entry points.
 */
#include "platform/ui/dialogprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QMessageBox *openBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Returns the first button whose text equals the title, or null when none does.
QAbstractButton *buttonTitled(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Clicks the titled button of the message box once it is on screen, and notes what it showed.
struct Clicker
{
    explicit Clicker(QString button)
        : title(std::move(button))
    {}

    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString informativeText;
    QStringList defaultAndOrder;

    // runModal is called after this, and its box shows only once the modal loop runs, so the timer
    // re-arms itself with a zero delay until a visible box is found; the lambda holds this, so the
    // Clicker must stay alive until the click.
    void clickWhenShown()
    {
        QTimer::singleShot(0, [this] {
            QMessageBox *box = openBox();
            if (!box) {
                clickWhenShown();
                return;
            }
            icon = box->icon();
            informativeText = box->informativeText();
            // The first entry is the default button's title, or empty when there is none, and the
            // buttons follow in their shown order.
            defaultAndOrder = {box->defaultButton() ? box->defaultButton()->text() : QString()};
            for (QAbstractButton *button : box->buttons())
                defaultAndOrder.append(button->text());
            if (QAbstractButton *button = buttonTitled(box, title))
                button->click();
        });
    }
};

TEST(DialogPrompter, RunModal_AnswersByThePositionOfTheButtonShown)
{
    struct Case
    {
        QStringList buttons;
        QString click;
        int expected;
    };
    const Case cases[] = {
        {{"OK"}, "OK", kAlertFirstButtonReturn},
        {{"Yes", "No", "Cancel"}, "Cancel", kAlertThirdButtonReturn},
        {{"Yes", "No", "Cancel"}, "No", kAlertSecondButtonReturn},
        // The caller left out the second title: the third takes the second place.
        {{"Yes", "Cancel"}, "Cancel", kAlertSecondButtonReturn},
    };
    for (const Case &c : cases) {
        Clicker clicker(c.click);
        clicker.clickWhenShown();
        DialogPrompter prompter;
        EXPECT_EQ(prompter.runModal({"Message", "Small", c.buttons}), c.expected);
        // Unless the prompt names another default, the first title is the default: {"Yes", "No",
        // "Cancel"} must record "Yes", "Yes", "No", "Cancel".
        EXPECT_EQ(clicker.defaultAndOrder, QStringList{c.buttons.first()} + c.buttons);
    }
}

TEST(DialogPrompter, RunModal_ShowsStyleAndInformativeText)
{
    Clicker clicker("OK");
    clicker.clickWhenShown();
    DialogPrompter().runModal({"Fatal", "Quit now", {"OK"}, Prompt::Style::Critical});
    EXPECT_EQ(clicker.icon, QMessageBox::Critical);
    EXPECT_EQ(clicker.informativeText, "Quit now");
}

TEST(DialogPrompter, TheBoxShowsTheIconOfTheStyleAndTheGivenDefaultButton)
{
    // The prompt's fifth field is the index of the default button, and a prompt given no style
    // shows the warning icon.
    const struct
    {
        Prompt prompt;
        QMessageBox::Icon icon;
        QString defaultButton;
    } cases[] = {
        {{"Backup completed", "", {"OK"}, Prompt::Style::Informational},
         QMessageBox::Information,
         "OK"},
        {{"Proceed?", "", {"Stop", "Go"}}, QMessageBox::Warning, "Stop"},
        {{"Delete it?", "", {"Delete", "Cancel"}, Prompt::Style::Warning, 1},
         QMessageBox::Warning,
         "Cancel"},
        {{"Fatal", "", {"OK"}, Prompt::Style::Critical}, QMessageBox::Critical, "OK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prompt.message.toStdString());
        QWidget window;
        window.show();
        int answer = 0;
        // beginSheet opens the box before it returns, so it can be found with no events run.
        DialogPrompter().beginSheet(c.prompt, &window,
                                    [&answer](int response) { answer = response; });
        QMessageBox *box = openBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), c.icon);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), c.defaultButton);
        // The buttons keep their order, and so their answers, whichever is the default.
        QStringList order;
        for (QAbstractButton *button : box->buttons())
            order << button->text();
        EXPECT_EQ(order, c.prompt.buttons);
        box->defaultButton()->click();
        QCoreApplication::processEvents();
        // Clicking the default answers by its index: the "Delete it?" case has index 1, so Cancel
        // answers one past kAlertFirstButtonReturn.
        EXPECT_EQ(answer, kAlertFirstButtonReturn + c.prompt.defaultButton);
    }
}

// What a user leaving the box without choosing gets: the button that changes nothing.
struct LeftCase
{
    Prompt prompt;
    int expected;
};

// A button titled Cancel or Stop answers wherever it stands, so "Upload?" answers its first button
// although the default is the third; with neither, as in "Sign in?", the default at index 1
// answers.
const LeftCase kLeftCases[] = {
    {{"Notice", "", {"OK"}}, kAlertFirstButtonReturn},
    {{"Delete it?", "", {"Delete", "Cancel"}, Prompt::Style::Warning, 1}, kAlertSecondButtonReturn},
    // The refusal answers even where the caller made the other button the default.
    {{"Restore?", "", {"Restore", "Cancel"}}, kAlertSecondButtonReturn},
    {{"Proceed?", "", {"Stop", "Proceed"}, Prompt::Style::Warning, 1}, kAlertFirstButtonReturn},
    {{"Upload?", "", {"Cancel", "Groups", "All"}, Prompt::Style::Warning, 2},
     kAlertFirstButtonReturn},
    // Neither Cancel nor Stop: the default, which is the safe button.
    {{"Restart?", "", {"Later", "Restart now"}}, kAlertFirstButtonReturn},
    {{"Sign in?", "", {"Quit", "Submit"}, Prompt::Style::Warning, 1}, kAlertSecondButtonReturn},
};

// Leaves the open box by Escape or by its close box, as a user does.
void leave(QMessageBox *box, bool byEscape)
{
    // close() sends the same close event the window's close box does.
    if (byEscape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->close();
}

TEST(DialogPrompter, EscapeAndTheCloseBoxAnswerCancelOrStopElseTheDefault)
{
    for (bool byEscape : {true, false}) {
        for (const LeftCase &c : kLeftCases) {
            SCOPED_TRACE(
                (c.prompt.message + (byEscape ? " by Escape" : " by the close box")).toStdString());
            QWidget window;
            window.show();
            int answer = 0;
            DialogPrompter().beginSheet(c.prompt, &window,
                                        [&answer](int response) { answer = response; });
            QMessageBox *box = openBox();
            ASSERT_NE(box, nullptr);
            leave(box, byEscape);
            // One pass of the event loop must deliver the answer and leave no box open.
            QCoreApplication::processEvents();
            EXPECT_EQ(answer, c.expected);
            EXPECT_EQ(openBox(), nullptr);
        }
    }
}

TEST(DialogPrompter, RunModal_EscapeAndTheCloseBoxEndTheAlert)
{
    for (bool byEscape : {true, false}) {
        for (const LeftCase &c : kLeftCases) {
            SCOPED_TRACE(
                (c.prompt.message + (byEscape ? " by Escape" : " by the close box")).toStdString());
            bool stayedOpen = false;
            // Runs inside runModal's loop, once the box is up.
            QTimer::singleShot(0, [byEscape, &stayedOpen] {
                QMessageBox *box = openBox();
                if (!box)
                    return;
                leave(box, byEscape);
                // A box that ignored the user is ended here, so that the test fails, not hangs.
                stayedOpen = box->isVisible();
                if (stayedOpen)
                    box->done(0);
            });
            EXPECT_EQ(DialogPrompter().runModal(c.prompt), c.expected);
            EXPECT_FALSE(stayedOpen);
        }
    }
}

TEST(DialogPrompter, Sheet_AnswersLaterOnTheEventLoop)
{
    QWidget window;
    window.show();
    int answer = 0;
    DialogPrompter().beginSheet({"Delete?", QString(), {"Delete", "Cancel"}}, &window,
                                [&answer](int response) { answer = response; });
    // Nothing is answered while the box is only shown.
    EXPECT_EQ(answer, 0);
    QMessageBox *box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    buttonTitled(box, "Cancel")->click();
    // Even the click does not answer at once; the answer waits for the next pass of the event
    // loop.
    EXPECT_EQ(answer, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(answer, kAlertSecondButtonReturn);
}

} // namespace
