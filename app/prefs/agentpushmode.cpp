#include "app/prefs/agentpushmode.h"

#include "app/bundleinfo.h"
#include "google/push/pushkeys.h"
#include "platform/defaults/userdefaults.h"

namespace agentpushmode {

int current()
{
    UserDefaults agent(bundleinfo::kAgentBundleIdentifier);
    const QVariant own = agent.objectForKey(pushkeys::autoABPushMode);
    return own.isValid() ? own.toInt()
                         : UserDefaults::standard().integerForKey(pushkeys::autoABPushMode);
}

void followPushSwitch()
{
    UserDefaults agent(bundleinfo::kAgentBundleIdentifier);
    const int mode = current();
    if (!UserDefaults::standard().boolForKey(pushkeys::autoPushABChanges)) {
        if (mode == kNoPush)
            return;
        agent.setInteger(mode, pushkeys::autoABStoppedPushMode);
        agent.setInteger(kNoPush, pushkeys::autoABPushMode);
        return;
    }
    if (mode != kNoPush)
        return;
    const int stopped = agent.integerForKey(pushkeys::autoABStoppedPushMode);
    agent.setInteger(stopped == monitoredrecords::kMonitoredGroups ? stopped : kEveryChange,
                     pushkeys::autoABPushMode);
    agent.removeObjectForKey(pushkeys::autoABStoppedPushMode);
}

bool pushSendsNewRecord(const QString &recordID)
{
    UserDefaults &standard = UserDefaults::standard();
    if (standard.integerForKey(pushkeys::autoPushABChanges) != 1)
        return false;
    UserDefaults agent(bundleinfo::kAgentBundleIdentifier);
    return monitoredrecords::pushes(current(), monitoredrecords::selectionOf(agent, standard),
                                    recordID);
}

bool agentIsPaused()
{
    return UserDefaults(bundleinfo::kAgentBundleIdentifier).boolForKey(pushkeys::autoABPaused);
}

} // namespace agentpushmode
