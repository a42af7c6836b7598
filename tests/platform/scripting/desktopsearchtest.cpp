#include "platform/scripting/desktopsearch.h"

#include "tests/platform/scripting/waitfor.h"
#include "tests/support/desktopsearchstandin.h"

#include <gtest/gtest.h>

namespace {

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
