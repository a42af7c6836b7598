#include "google/push/pushmode.h"

#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"

namespace pushmode {

namespace {

// Both programs read the main program's domain through their own.
bool switchIsOn()
{
    return UserDefaults::standard().boolForKey(pushkeys::autoPushABChanges);
}

void setSwitch(bool on)
{
    UserDefaults(pushkeys::kMainProgramDomain).setBool(on, pushkeys::autoPushABChanges);
}

// The agent pushes nothing; the mode it had is kept for the switch's next ticking.
void stop(UserDefaults &agent)
{
    const int mode = current();
    if (mode == kNoPush)
        return;
    agent.setInteger(mode, pushkeys::autoABStoppedPushMode);
    agent.setInteger(kNoPush, pushkeys::autoABPushMode);
}

} // namespace

int current()
{
    UserDefaults agent(pushkeys::kAgentDomain);
    const QVariant own = agent.objectForKey(pushkeys::autoABPushMode);
    return own.isValid() ? own.toInt()
                         : UserDefaults::standard().integerForKey(pushkeys::autoABPushMode);
}

void choose(int mode)
{
    UserDefaults agent(pushkeys::kAgentDomain);
    if (mode == kNoPush) {
        stop(agent);
    } else {
        agent.setInteger(mode, pushkeys::autoABPushMode);
        agent.removeObjectForKey(pushkeys::autoABStoppedPushMode);
    }
    if (switchIsOn() != (mode != kNoPush))
        setSwitch(mode != kNoPush);
}

void followPushSwitch()
{
    UserDefaults agent(pushkeys::kAgentDomain);
    if (!switchIsOn()) {
        stop(agent);
        return;
    }
    if (current() != kNoPush)
        return;
    const int stopped = agent.integerForKey(pushkeys::autoABStoppedPushMode);
    agent.setInteger(stopped == monitoredrecords::kMonitoredGroups ? stopped : kEveryChange,
                     pushkeys::autoABPushMode);
    agent.removeObjectForKey(pushkeys::autoABStoppedPushMode);
}

bool stopForRestore()
{
    UserDefaults agent(pushkeys::kAgentDomain);
    const AddressBook *book = AddressBook::shared();
    const QVariant stoppedUpTo = agent.objectForKey(pushkeys::autoABRestoresStoppedUpTo);
    if (stoppedUpTo.isValid() && !book->wholeBookChangedSince(stoppedUpTo.toLongLong()))
        return false;
    agent.setObject(book->lastReadChange(), pushkeys::autoABRestoresStoppedUpTo);
    if (!switchIsOn() && current() == kNoPush)
        return false;
    setSwitch(false);
    stop(agent);
    return true;
}

void adoptSwitchOfThisHost()
{
    const QVariant shown = UserDefaults::valueForCurrentHost(pushkeys::kMainProgramDomain,
                                                             pushkeys::autoPushABChanges);
    if (!shown.isValid())
        return;
    setSwitch(shown.toBool());
    if (UserDefaults::setValueForCurrentHost(pushkeys::kMainProgramDomain,
                                             pushkeys::autoPushABChanges, QVariant()))
        followPushSwitch();
}

} // namespace pushmode
