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
    if (UserDefaults::standard().boolForKey(pushkeys::autoPushABChanges) && current() == kNoPush)
        UserDefaults(bundleinfo::kAgentBundleIdentifier)
            .setInteger(kEveryChange, pushkeys::autoABPushMode);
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

} // namespace agentpushmode
