#include "tools/window-captures/capturedeadline.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Long enough that a loaded machine's late timers do not pass it between two steps of a test.
constexpr int kLimitMs = 800;

class CaptureDeadlineTest : public ::testing::Test
{
protected:
    QStringList gaveUpOn;
    CaptureDeadline deadline{[this](const QString &window) {
        gaveUpOn.append(window);
    }};
};

} // namespace

TEST_F(CaptureDeadlineTest, WindowNotCapturedWithinTheLimit_IsNamedOnceWhenGivingUp)
{
    deadline.expect({"a.png", "b.png", "c.png"}, kLimitMs);
    deadline.captured("a.png");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gaveUpOn.isEmpty(); }, kLimitMs * 5));
    QTest::qWait(kLimitMs * 3 / 2);
    EXPECT_EQ(gaveUpOn, QStringList({"b.png"}));
}

// The limit runs from the window before: a step longer than one limit in all still ends well.
TEST_F(CaptureDeadlineTest, EachWindowCapturedWithinTheLimitOfTheOneBefore_NeverGivesUp)
{
    deadline.expect({"a.png", "b.png", "c.png"}, kLimitMs);
    for (const char *window : {"a.png", "b.png", "c.png"}) {
        QTest::qWait(kLimitMs / 4);
        deadline.captured(window);
    }
    EXPECT_TRUE(deadline.waitingFor().isEmpty());
    QTest::qWait(kLimitMs * 3 / 2);
    EXPECT_TRUE(gaveUpOn.isEmpty()) << gaveUpOn.join(u' ').toStdString();
}

TEST_F(CaptureDeadlineTest, WindowsCapturedBefore_AreNotWaitedFor)
{
    deadline.captured("a.png");
    deadline.expect({"a.png"}, kLimitMs);
    EXPECT_TRUE(deadline.waitingFor().isEmpty());
    QTest::qWait(kLimitMs * 3 / 2);
    EXPECT_TRUE(gaveUpOn.isEmpty());
    deadline.expect({"a.png", "b.png"}, kLimitMs);
    EXPECT_EQ(deadline.waitingFor(), QStringList({"b.png"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gaveUpOn.isEmpty(); }, kLimitMs * 5));
    EXPECT_EQ(gaveUpOn, QStringList({"b.png"}));
}

// The next step's windows replace the last step's: what that one still waited for is not named.
TEST_F(CaptureDeadlineTest, NextStep_ReplacesTheWindowsOfTheStepBefore)
{
    deadline.expect({"a.png"}, kLimitMs);
    deadline.expect({"b.png"}, kLimitMs);
    QTest::qWait(kLimitMs / 4);
    deadline.captured("b.png");
    QTest::qWait(kLimitMs * 3 / 2);
    EXPECT_TRUE(gaveUpOn.isEmpty()) << gaveUpOn.join(u' ').toStdString();
}
