#include "tools/window-captures/shownwindows.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <new>

namespace {

constexpr int kSettleMs = 5;

// Counts the attempts per window and recognises a window from its nth attempt on (never for 0).
struct Recogniser
{
    int recognisedFrom = 1;
    QList<const QWidget *> asked;

    ShownWindows::Handler handler()
    {
        return [this](QWidget *window) {
            asked.append(window);
            return recognisedFrom > 0 && asked.count(window) >= recognisedFrom;
        };
    }
};

// Lets every attempt a window can get run.
void settle(int tries)
{
    QTest::qWait(kSettleMs * (tries + 4));
}

} // namespace

TEST(ShownWindowsTest, WindowRecognisedOnlyOnALaterLook_IsHandledOnceThenLeftAlone)
{
    Recogniser recogniser{3, {}};
    ShownWindows windows(kSettleMs, 10, recogniser.handler());
    QWidget window;
    window.show();
    windows.shown(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.isHandled(&window); }, 2000));
    EXPECT_EQ(recogniser.asked.count(&window), 3);
    // Shown again (or its Show seen twice): not handled a second time.
    windows.shown(&window);
    windows.shown(&window);
    settle(10);
    EXPECT_EQ(recogniser.asked.count(&window), 3);
}

TEST(ShownWindowsTest, WindowNeverRecognised_IsLookedAtUpToItsTriesAndAgainAfterAnotherShow)
{
    Recogniser recogniser{0, {}};
    ShownWindows windows(kSettleMs, 4, recogniser.handler());
    QWidget window;
    window.show();
    windows.shown(&window);
    windows.shown(&window); // a second Show while the first is being looked at adds no tries
    ASSERT_TRUE(QTest::qWaitFor([&] { return recogniser.asked.count(&window) >= 4; }, 2000));
    settle(20);
    EXPECT_EQ(recogniser.asked.count(&window), 4);
    EXPECT_FALSE(windows.isHandled(&window));
    windows.shown(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recogniser.asked.count(&window) >= 8; }, 2000));
    settle(20);
    EXPECT_EQ(recogniser.asked.count(&window), 8);
}

TEST(ShownWindowsTest, WindowHiddenBeforeItIsRecognised_IsNoLongerLookedAt)
{
    Recogniser recogniser{0, {}};
    ShownWindows windows(kSettleMs, 50, recogniser.handler());
    QWidget window;
    window.show();
    windows.shown(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recogniser.asked.count(&window) >= 2; }, 2000));
    window.hide();
    const qsizetype asked = recogniser.asked.count(&window);
    settle(60);
    // At most the look already under way when it was hidden.
    EXPECT_LE(recogniser.asked.count(&window), asked + 1);
}

// A window destroyed and a new one made in its memory: the new one is a window of its own, not one
// handled already (the browser made where a closed sheet was went unhandled, and the driver waited
// for it for ever).
TEST(ShownWindowsTest, NewWindowAtTheAddressOfADestroyedOne_IsHandledAsANewWindow)
{
    Recogniser recogniser{1, {}};
    ShownWindows windows(kSettleMs, 10, recogniser.handler());
    alignas(QWidget) unsigned char memory[sizeof(QWidget)];
    auto *const first = new (memory) QWidget;
    first->show();
    windows.shown(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.isHandled(first); }, 2000));
    first->~QWidget();

    auto *const second = new (memory) QWidget;
    ASSERT_EQ(static_cast<void *>(second), static_cast<void *>(first));
    EXPECT_FALSE(windows.isHandled(second));
    second->show();
    windows.shown(second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recogniser.asked.size() == 2; }, 2000));
    EXPECT_TRUE(windows.isHandled(second));
    second->~QWidget();
}

// A window destroyed while it waits for its next look is not looked at.
TEST(ShownWindowsTest, WindowDestroyedBeforeItsLook_IsNotLookedAt)
{
    Recogniser recogniser{1, {}};
    ShownWindows windows(kSettleMs, 10, recogniser.handler());
    auto *const window = new QWidget;
    window->show();
    windows.shown(window);
    delete window;
    settle(10);
    EXPECT_TRUE(recogniser.asked.isEmpty());
}
