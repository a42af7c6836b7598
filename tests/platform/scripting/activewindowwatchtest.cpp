/*
 * Checks that an ActiveWindowWatch opened on an Xvfb display name emits activeWindowChanged with
 * the class of each newly active window, and stays quiet otherwise. Each test sets the root's
 * _NET_ACTIVE_WINDOW through XvfbDisplay. It then spins the Qt event loop in told() until the spy
 * holds the wanted count or a second passes, because the signal arrives only through event
 * processing. A display name that is empty or reaches no server leaves the watch not watching.
 */
#include "platform/scripting/activewindowwatch.h"
#include "tests/platform/scripting/xvfbdisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ActiveWindowWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::available())
            GTEST_SKIP() << "Xvfb (Debian xvfb) is not installed";
        ASSERT_TRUE(display.start());
    }

    // The classes told until the count is reached or a second has passed.
    static QStringList told(QSignalSpy &spy, qsizetype count)
    {
        // The loop can end with fewer signals than asked for. The callers compare the whole list,
        // so a lost or extra signal shows as a mismatch rather than a hang.
        QDeadlineTimer deadline(1000);
        while (spy.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QStringList classes;
        for (const QList<QVariant> &arguments : std::as_const(spy))
            classes << arguments.constFirst().toString();
        return classes;
    }

    XvfbDisplay display;
};

TEST_F(ActiveWindowWatchTest, EachSwitchOfTheActiveWindowTellsItsClass)
{
    ActiveWindowWatch watch(display.name());
    ASSERT_TRUE(watch.isWatching());
    QSignalSpy spy(&watch, &ActiveWindowWatch::activeWindowChanged);
    const xcb_window_t editor = display.windowOfClass(QByteArray("gedit\0org.gnome.gedit\0", 22));
    const xcb_window_t terminal = display.windowOfClass(QByteArray("xterm\0XTerm\0", 12));

    display.setActive(editor);
    EXPECT_EQ(told(spy, 1), QStringList{"org.gnome.gedit"});
    display.setActive(terminal);
    EXPECT_EQ(told(spy, 2), (QStringList{"org.gnome.gedit", "XTerm"}));
    // Nothing active, or a window without a class, names no program.
    display.setActive(XCB_WINDOW_NONE);
    display.setActive(display.windowOfClass(QByteArray()));
    // Two switches that name no class were made. Waiting the full second for a third signal and
    // still finding two shows that neither switch produced one.
    EXPECT_EQ(told(spy, 3).size(), 2);
    // Coming back to a program tells it again.
    display.setActive(editor);
    // The editor window was told before, and it is told again after the classless switches in
    // between, as the third entry.
    EXPECT_EQ(told(spy, 3).constLast(), "org.gnome.gedit");
}

TEST_F(ActiveWindowWatchTest, OtherPropertiesOfTheRootTellNothing)
{
    ActiveWindowWatch watch(display.name());
    QSignalSpy spy(&watch, &ActiveWindowWatch::activeWindowChanged);
    display.setActive(display.windowOfClass(QByteArray("xterm\0XTerm\0", 12)));
    // One signal is taken first, so the later count of 1 can only hold if the unrelated root
    // property below stays silent.
    ASSERT_EQ(told(spy, 1).size(), 1);
    const QByteArray name("Tolvane");
    xcb_change_property(display.connection(), XCB_PROP_MODE_REPLACE,
                        xcb_setup_roots_iterator(xcb_get_setup(display.connection())).data->root,
                        display.atom("_NET_DESKTOP_NAMES"), display.atom("UTF8_STRING"), 8,
                        uint32_t(name.size()), name.constData());
    xcb_flush(display.connection());
    // The full second of waiting for a second signal must still end with one: a change to
    // _NET_DESKTOP_NAMES on the root is expected to tell nothing.
    EXPECT_EQ(told(spy, 2).size(), 1);
}

TEST(ActiveWindowWatch, WithoutADisplayItWatchesNothing)
{
    for (const QByteArray &display : {QByteArray(), QByteArray(":4093")}) {
        ActiveWindowWatch watch(display);
        EXPECT_FALSE(watch.isWatching()) << display.constData();
    }
}

} // namespace
