/*
 * Routes address book change notices to the shared push tool and trims record IDs to what the push
 * mode covers. A notice naming no records is taken as a restore and may raise an alert instead of
 * pushing. For other notices, the ticked group rows are reread, newly inserted groups are ticked
 * when new groups are included, and the monitored IDs are recomputed before inserted and updated
 * IDs are trimmed to those in scope.
 */
#include "agent/statusappdelegate.h"

#include "agent/agenttexts.h"
#include "foundation/log.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/abconstants.h"

#include <QSet>

namespace {

QStringList listOf(const QVariantMap &info, const QString &key)
{
    return info.value(key).toStringList();
}

} // namespace

void StatusAppDelegate::pushNotificationManager(const QVariantMap &info)
{
    if (isRestoreNotice(info)) {
        if (pushmode::stopForRestore())
            postAlert(agenttexts::restoredAlert, agenttexts::restoredAlertSmall, false);
        return;
    }
    // Mode 0 pushes nothing, and a paused agent sends nothing either.
    if (m_isPaused || m_pushMode == 0)
        return;
    const QStringList inserted = listOf(info, kABInsertedRecords);
    const QStringList updated = listOf(info, kABUpdatedRecords);
    const QStringList deleted = listOf(info, kABDeletedRecords);
    // Rebuilt from the book as it is now, the rows hold no deleted group and every group under
    // its current name.
    loadAutoABGroups();
    if (m_abPushIncludeNewGroups) {
        const QSet<QString> newIDs(inserted.begin(), inserted.end());
        for (AutoABGroup &row : m_autoABGroups)
            if (newIDs.contains(row.abid))
                row.doSynch = true;
        setHasSelectedGroups();
    }
    // Clearing the monitored contacts first makes setMonitoredGroupIDs recompute them even when
    // the ticked groups are unchanged, so members added by this change count.
    monitorTickedGroups();
    // Without the choice of groups every change is in scope.
    if (m_pushMode == 1 || m_abPushAllGroups) {
        sharedABUpdateTool()->autoABUpdateNew(inserted, updated, deleted);
        return;
    }
    QSet<QString> inScope(m_monitoredContactIDs.begin(), m_monitoredContactIDs.end());
    inScope.unite(QSet<QString>(m_monitoredGroupIDs.begin(), m_monitoredGroupIDs.end()));
    // Works on a copy: with inserted {a, b} and only a in scope, it returns {a}. Deletions are
    // passed on whole.
    const auto monitoredOnly = [&inScope](QStringList ids) {
        ids.removeIf([&inScope](const QString &id) { return !inScope.contains(id); });
        return ids;
    };
    sharedABUpdateTool()->autoABUpdateNew(monitoredOnly(inserted), monitoredOnly(updated), deleted);
}

QStringList StatusAppDelegate::filterByUserPrefs(const QStringList &ids, bool isGroupType) const
{
    if (m_pushMode == 1)
        return ids;
    // Any mode other than 1 or 2 keeps no ID.
    if (m_pushMode != 2)
        return {};
    const QStringList &monitored = isGroupType ? m_monitoredGroupIDs : m_monitoredContactIDs;
    QStringList kept;
    for (const QString &id : ids)
        if (monitored.contains(id))
            kept << id;
    return kept;
}

void StatusAppDelegate::pictureGivenUp(const QString &name, int refusals)
{
    const QString text = agenttexts::photoGivenUp.arg(name).arg(refusals);
    tlog::write(text);
    setLastAction(text);
}
