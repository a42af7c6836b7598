#include "platform/scripting/desktopsearch.h"

#include "tests/support/desktopsearchstandin.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace {

// Spins the event loop until the condition holds or five seconds pass.
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 5000)
            return false;
        QEventLoop().processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(DesktopSearch, WithoutASearchOnTheBus_NothingIsOfferedOrOpened)
{
    // The tests' bus finds the services this machine installed, Plasma's among them.
    if (desktopsearch::isOffered())
        GTEST_SKIP() << "This machine's session bus starts Plasma's search itself.";
    EXPECT_FALSE(desktopsearch::isOffered());
    EXPECT_FALSE(desktopsearch::show(QStringLiteral("Ann Baker")));
}

TEST(DesktopSearch, PlasmasSearchOnTheBus_IsOfferedAndGetsTheText)
{
    DesktopSearchStandIn krunner;
    ASSERT_TRUE(krunner.isRegistered());

    EXPECT_TRUE(desktopsearch::isOffered());
    EXPECT_FALSE(desktopsearch::show(QString()));
    EXPECT_TRUE(desktopsearch::show(QStringLiteral("ann@example.com")));
    ASSERT_TRUE(waitFor([&] { return !krunner.queries().isEmpty(); }));
    EXPECT_EQ(krunner.queries(), QStringList{QStringLiteral("ann@example.com")});
}

} // namespace
