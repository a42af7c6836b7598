/*
 * Exercises busprograms against the real session bus. Each fixture writes a desktop entry whose
 * Exec line runs the TOLVANE_SCRIPTING_PEER program with a fresh bundle identifier, launches it,
 * and calls the peer's object at /commands. launchAndWait pairs launch with polling of isRunning,
 * and command fills in the peer's interface and path for sendCommand. TearDown quits the peer if a
 * test left it running. The tests cover executable lookup, case-insensitive name matching,
 * conversion of D-Bus replies into typed descriptors, and the error information of failed
 * commands.
 */
#include "platform/scripting/busprograms.h"
#include "tests/platform/scripting/waitfor.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString kPeerInterface = QStringLiteral("com.zel_tor.test.Peer");
const QString kPeerPath = QStringLiteral("/commands");

// Each test installs the peer program under a bundle identifier of its own, as tests share the
// session bus.
class BusProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        // mkpath also succeeds when the folder already exists. The entry must land where
        // executablePath looks it up by identifier.
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile entry(folder + u'/' + bundleIdentifier + QStringLiteral(".desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        // The Exec line holds the peer path, the identifier as the only argument, and %U. The peer
        // registers argv[1] as its bus name, so the bus name equals the identifier.
        entry.write("[Desktop Entry]\nType=Application\nName=Peer\nExec=" TOLVANE_SCRIPTING_PEER
                    " " +
                    bundleIdentifier.toUtf8() + " %U\n");
    }
    void TearDown() override
    {
        // Quitting only while the peer is still running skips the call for tests that already
        // ended the peer or never started it.
        if (busprograms::isRunning(bundleIdentifier))
            busprograms::quit(bundleIdentifier);
    }

    bool launchAndWait()
    {
        // launch only starts the process, and the bus name appears later. So the check polls
        // isRunning for up to five seconds.
        return busprograms::launch(bundleIdentifier) &&
               waitFor([this] { return busprograms::isRunning(bundleIdentifier); });
    }

    ScriptReply command(const QString &method, const QVariantList &arguments = {})
    {
        return busprograms::sendCommand(bundleIdentifier, kPeerInterface, kPeerPath, method,
                                        arguments);
    }

    // Id128 gives 32 hex digits without braces or dashes. That keeps the identifier a valid bus
    // name that differs in every test, so tests sharing the session bus never meet each other's
    // peer.
    const QString bundleIdentifier =
        QStringLiteral("com.zel-tor.peer") + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_F(BusProgramsTest, NotRunningProgram_IsLaunchedFoundRunningAnswersAndQuits)
{
    EXPECT_FALSE(busprograms::isRunning(bundleIdentifier));
    EXPECT_EQ(busprograms::executablePath(bundleIdentifier), TOLVANE_SCRIPTING_PEER);
    ASSERT_TRUE(launchAndWait());

    const ScriptReply echo = command("Echo", {QStringLiteral("hello")});
    ASSERT_TRUE(echo.succeeded());
    EXPECT_EQ(echo.result.stringValue(), "hello");

    EXPECT_TRUE(busprograms::quit(bundleIdentifier));
    EXPECT_TRUE(waitFor([this] { return !busprograms::isRunning(bundleIdentifier); }));
    // A second quit, once the program is gone, reports false.
    EXPECT_FALSE(busprograms::quit(bundleIdentifier));
}

TEST_F(BusProgramsTest, RunningTest_ComparesWholeIdentifiersWithoutRegardToCase)
{
    ASSERT_TRUE(launchAndWait());
    // Upper-casing must still match and must map back to the name as registered. A shorter prefix
    // or a longer name must not match.
    EXPECT_TRUE(busprograms::isRunning(bundleIdentifier.toUpper()));
    EXPECT_EQ(busprograms::runningBusName(bundleIdentifier.toUpper()), bundleIdentifier);
    EXPECT_FALSE(busprograms::isRunning(bundleIdentifier.chopped(1)));
    EXPECT_FALSE(busprograms::isRunning(bundleIdentifier + "Service"));
}

TEST_F(BusProgramsTest, CommandAnswers_ArriveAsTypedDescriptors)
{
    ASSERT_TRUE(launchAndWait());
    const ScriptReply listening = command("IsListening");
    ASSERT_TRUE(listening.succeeded());
    // A bool reply is expected as a descriptor of type 'bool'.
    EXPECT_EQ(listening.result.descriptorType(), fourCharCode("bool"));
    EXPECT_TRUE(listening.result.booleanValue());

    const ScriptReply names = command("Names");
    // Descriptor items are counted from 1, so index 3 is the last of the three names.
    ASSERT_EQ(names.result.descriptorType(), fourCharCode("list"));
    ASSERT_EQ(names.result.numberOfItems(), 3);
    EXPECT_EQ(names.result.descriptorAtIndex(3).stringValue(), "Finder");

    const ScriptReply record = command("Record");
    ASSERT_EQ(record.result.descriptorType(), fourCharCode("reco"));
    // The map reply becomes a record whose first item lists keys and values in turn: 4 items for 2
    // fields. QVariantMap sorts its keys, so "count" comes before "name".
    const AppleEventDescriptor fields = record.result.descriptorAtIndex(1);
    ASSERT_EQ(fields.numberOfItems(), 4);
    EXPECT_EQ(fields.descriptorAtIndex(1).stringValue(), "count");
    EXPECT_EQ(fields.descriptorAtIndex(2).int32Value(), 3);

    // 1 << 40 does not fit in 32 bits, and it is expected as a 'comp' descriptor.
    EXPECT_EQ(command("Large").result.descriptorType(), fourCharCode("comp"));
    // A void method answers with the null descriptor.
    EXPECT_EQ(command("Nothing").result, AppleEventDescriptor::nullDescriptor());
}

TEST_F(BusProgramsTest, FailedCommands_AnswerErrorInformation)
{
    // Before any launch there is no peer to call, yet the failure still carries the error message
    // key.
    const ScriptReply notRunning = command("Echo", {QStringLiteral("x")});
    EXPECT_FALSE(notRunning.succeeded());
    EXPECT_TRUE(notRunning.errorInfo.contains("NSAppleScriptErrorMessage"));

    ASSERT_TRUE(launchAndWait());
    const ScriptReply unknown = command("NoSuchCommand");
    EXPECT_FALSE(unknown.succeeded());
    // The D-Bus error name of an unknown method is expected inside the message text.
    EXPECT_TRUE(unknown.errorInfo.value("NSAppleScriptErrorMessage")
                    .toString()
                    .contains("org.freedesktop.DBus.Error.UnknownMethod"));
}

TEST(BusPrograms, ProgramNotInstalled_IsNeitherLaunchedNorFound)
{
    const QString missing = QStringLiteral("com.zel-tor.notInstalled");
    EXPECT_TRUE(busprograms::executablePath(missing).isEmpty());
    EXPECT_FALSE(busprograms::launch(missing));
    EXPECT_FALSE(busprograms::isRunning(missing));
    EXPECT_FALSE(busprograms::quit(missing));
}

TEST(ScriptReply, AppleScriptSource_FailsAsAScriptThatCannotRun)
{
    const ScriptReply reply = runAppleScript("tell application \"Finder\" to activate");
    EXPECT_FALSE(reply.succeeded());
    // A script that cannot run leaves a result of type 0 and a non-empty message.
    EXPECT_EQ(reply.result.descriptorType(), 0u);
    EXPECT_FALSE(reply.errorInfo.value("NSAppleScriptErrorMessage").toString().isEmpty());
}

} // namespace
