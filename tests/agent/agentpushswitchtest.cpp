#include "tests/agent/agenttest.h"

#include "agent/agentkeys.h"
#include "agent/agenttexts.h"
#include "agent/configurationpanel.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/push/tickedgroups.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/statusitem.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRadioButton>

#include <gtest/gtest.h>

// The push mode and the main program's push switch are one truth for both programs: what one
// sets, the other shows and the agent does, while both run.
namespace {

const QString kListening = agenttexts::statusFormat.arg(agenttexts::listening);
const QString kPushOff = agenttexts::statusFormat.arg(agenttexts::listeningPushOff);
const QString kNoGroupTicked = agenttexts::statusFormat.arg(agenttexts::listeningNoGroupTicked);

bool mainSwitch()
{
    return UserDefaults(pushkeys::kMainProgramDomain).boolForKey(pushkeys::autoPushABChanges);
}

// What the main program's push pane does when its switch is ticked or unticked.
void setMainSwitch(bool on)
{
    pushmode::setPushOn(on);
}

} // namespace

class AgentPushSwitchTest : public AgentTest
{
protected:
    // Runs the event loop for a while, reading the book's changes as they come.
    static void listenFor(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            AddressBook::shared()->checkForExternalChanges();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    bool reachesGoogle(const QString &first, const QString &last)
    {
        return runUntil([&] {
            AddressBook::shared()->checkForExternalChanges();
            return serverContactTitles().contains(first + u' ' + last);
        });
    }

    bool statusBecomes(const QString &status)
    {
        return runUntil(
            [&] {
                return delegate->statusMessage() == status &&
                       delegate->statusItem()->statusLine() == status;
            },
            5000);
    }

    QList<QRadioButton *> openPanelModes()
    {
        delegate->configure();
        return delegate->configurationPanel()->findChildren<QRadioButton *>();
    }
};

TEST_F(AgentPushSwitchTest, SwitchUntickedInTheMainProgram_TheAgentStopsSaysSoAndResumesOnTicking)
{
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(statusBecomes(kListening));
    const QList<QRadioButton *> modes = openPanelModes();
    ASSERT_EQ(modes.size(), 3);

    // No change of the book comes between: the agent follows the switch on its own.
    setMainSwitch(false);
    EXPECT_TRUE(statusBecomes(kPushOff));
    EXPECT_TRUE(modes.at(pushmode::kNoPush)->isChecked());
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Switch"), QStringLiteral("Off")).isEmpty());
    listenFor(3000);
    EXPECT_FALSE(serverContactTitles().contains(QStringLiteral("Switch Off")));

    setMainSwitch(true);
    EXPECT_TRUE(statusBecomes(kListening));
    EXPECT_TRUE(modes.at(pushmode::kEveryChange)->isChecked());
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Switch"), QStringLiteral("On")).isEmpty());
    EXPECT_TRUE(reachesGoogle(QStringLiteral("Switch"), QStringLiteral("On")));
}

TEST_F(AgentPushSwitchTest, ModeChosenInTheConfigurePanel_IsWhatTheMainProgramsSwitchShows)
{
    ASSERT_TRUE(startAndLogIn());
    const QList<QRadioButton *> modes = openPanelModes();
    ASSERT_EQ(modes.size(), 3);
    const struct
    {
        int mode;
        bool switchAfter;
        QString status;
    } cases[] = {
        {pushmode::kNoPush, false, kPushOff},
        {monitoredrecords::kMonitoredGroups, true, kListening},
        {pushmode::kNoPush, false, kPushOff},
        {pushmode::kEveryChange, true, kListening},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        modes.at(c.mode)->click();
        EXPECT_EQ(pushmode::current(), c.mode);
        EXPECT_EQ(mainSwitch(), c.switchAfter);
        EXPECT_TRUE(statusBecomes(c.status));
    }
    // Chosen off in the panel, the switch ticked in the main program gives the mode back.
    modes.at(monitoredrecords::kMonitoredGroups)->click();
    modes.at(pushmode::kNoPush)->click();
    setMainSwitch(true);
    EXPECT_EQ(pushmode::current(), monitoredrecords::kMonitoredGroups);
    EXPECT_TRUE(mainSwitch());
}

TEST_F(AgentPushSwitchTest, GroupTickedInThePushPane_TheAgentsStatusLineFollowsWithoutABookChange)
{
    const QString member = addPersonElsewhere(QStringLiteral("Ticked"), QStringLiteral("Member"));
    const QString group =
        abtool({QStringLiteral("add-group"), QStringLiteral("Ticked"), member}).trimmed();
    ASSERT_FALSE(group.isEmpty());
    setMainPreference(pushkeys::autoABPushMode, monitoredrecords::kMonitoredGroups);
    setMainPreference(agentkeys::autoABUsesSelectedGroups, true);
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(statusBecomes(kNoGroupTicked));

    ASSERT_TRUE(tickedgroups::write({group}));
    EXPECT_TRUE(statusBecomes(kListening));
    EXPECT_EQ(delegate->monitoredGroupIDs(), QStringList{group});

    ASSERT_TRUE(tickedgroups::write({}));
    EXPECT_TRUE(statusBecomes(kNoGroupTicked));
}

// "Only the members of the ticked groups", ticked in the main program's push pane while the switch
// pushes every change: the agent's Configure panel shows it ticked, a change of a contact in no
// ticked group is not sent, one of a member is. Unticked in the panel, the pane reads it unticked.
TEST_F(AgentPushSwitchTest, OnlyTheTickedGroupsSetInThePane_TheAgentSendsOnlyTheirChanges)
{
    const QString member = addPersonElsewhere(QStringLiteral("Club"), QStringLiteral("Member"));
    const QString loner = addPersonElsewhere(QStringLiteral("No"), QStringLiteral("Group"));
    const QString club =
        abtool({QStringLiteral("add-group"), QStringLiteral("Book Club"), member}).trimmed();
    ASSERT_FALSE(club.isEmpty());
    setMainPreference(pushkeys::autoABStrict, false);
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
    ASSERT_EQ(pushmode::current(), pushmode::kEveryChange);

    // What the pane writes when the option and the group are ticked.
    ASSERT_TRUE(tickedgroups::write({club}));
    pushmode::setOnlyTickedGroups(true);
    EXPECT_TRUE(statusBecomes(kListening));
    delegate->configure();
    QCheckBox *onlyTicked = nullptr;
    for (QCheckBox *box : delegate->configurationPanel()->findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("Only the ticked groups"))
            onlyTicked = box;
    ASSERT_NE(onlyTicked, nullptr);
    EXPECT_TRUE(onlyTicked->isChecked());
    delegate->closeConfigure();

    ASSERT_FALSE(
        abtool({QStringLiteral("set"), loner, QStringLiteral("JobTitle"), QStringLiteral("Pilot")})
            .isNull());
    listenFor(3000);
    EXPECT_FALSE(serverContactTitles().contains(QStringLiteral("No Group")));
    ASSERT_FALSE(
        abtool({QStringLiteral("set"), member, QStringLiteral("JobTitle"), QStringLiteral("Pilot")})
            .isNull());
    EXPECT_TRUE(reachesGoogle(QStringLiteral("Club"), QStringLiteral("Member")));

    delegate->configure();
    onlyTicked->click();
    EXPECT_FALSE(pushmode::onlyTickedGroups());
    EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
}
