#include "agent/configurationpanel.h"
#include "agent/statusappdelegate.h"

#include "addressbook/records/recordsaving.h"
#include "agent/agentkeys.h"
#include "foundation/vozuveva/vozuvevaappcontrol.h"
#include "google/push/googleabautoupdate.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/statusitem.h"

void StatusAppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_poller.stop();
    m_blinker.stop();
    m_loginWatch.stop();
    m_pushRetry.stop();
    AddressBookTool::abSave();
    const qint64 heardThrough = AddressBook::shared()->lastReadChange();
    disconnectHandlers();
    VozuVeva::quitApplication(agentkeys::kServiceBundleIdentifier);
    // A save the book read in once nobody listened is the next start's to push.
    if (AddressBook::shared()->lastReadChange() != heardThrough)
        m_changesUnheard = true;
    // What is queued or in flight is kept for the next login, not taken as done.
    savePendingWorkAndSnapshot();
    // Closing writes everything of the book into its file, not only into its log.
    AddressBook::closeShared();
    UserDefaults &defaults = UserDefaults::standard();
    for (const QString &key : agentkeys::quitRemovesKeys)
        defaults.removeObjectForKey(key);
    defaults.synchronize();
    if (m_statusItem)
        m_statusItem->remove();
}

void StatusAppDelegate::savePendingWorkAndSnapshot()
{
    if (m_googleABAutoUpdate)
        m_googleABAutoUpdate->savePendingWork();
    notePushedThrough();
    // A snapshot taken over changes the agent did not hand to a push would hide them from a
    // comparison with it, when the journal cannot name them at the next start.
    if (!holdsUnsavedPushWork() && !m_changesUnheard)
        takePushSnapshot();
}

bool StatusAppDelegate::holdsUnsavedPushWork() const
{
    return m_googleABAutoUpdate && m_googleABAutoUpdate->unsavedCount() > 0;
}
