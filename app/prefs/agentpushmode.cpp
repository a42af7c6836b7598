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

bool pushSendsBookChanges()
{
    return UserDefaults::standard().integerForKey(pushkeys::autoPushABChanges) == 1 &&
           current() != kNoPush;
}

} // namespace agentpushmode
