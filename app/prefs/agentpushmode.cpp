#include "app/prefs/agentpushmode.h"

#include "app/bundleinfo.h"
#include "google/push/monitoredrecords.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/defaults/userdefaults.h"

namespace agentpushmode {

bool pushSendsNewRecord(const QString &recordID)
{
    UserDefaults &standard = UserDefaults::standard();
    UserDefaults agent(bundleinfo::kAgentBundleIdentifier);
    return monitoredrecords::pushes(pushmode::current(),
                                    monitoredrecords::selectionOf(agent, standard), recordID);
}

bool agentIsPaused()
{
    return UserDefaults(bundleinfo::kAgentBundleIdentifier).boolForKey(pushkeys::autoABPaused);
}

} // namespace agentpushmode
