#include "google/push/pushmode.h"

#include "google/push/pushanchor.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/pendingpreferences.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <algorithm>
#include <optional>
#include <utility>

namespace pushmode {

namespace {

// A value of the record. Earlier versions kept the mode and the option in the main program's
// domain: a record without one takes it from there, once; and the old value goes from there
// whenever it is found, so that a record damaged later never brings it back.
QVariant recordValue(const QString &key)
{
    UserDefaults agent(pushkeys::kAgentDomain);
    const QVariant own = agent.objectForKey(key);
    UserDefaults main(pushkeys::kMainProgramDomain);
    const QVariant old = main.objectForKey(key);
    if (!old.isValid())
        return own;
    if (!own.isValid())
        agent.setObject(old, key);
    main.removeObjectForKey(key);
    return own.isValid() ? own : old;
}

// A mode of the record, or nullopt for a value that is none: not a whole number of the modes.
std::optional<int> modeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    default:
        return std::nullopt;
    }
    const qlonglong mode = value.toLongLong();
    if (mode < kNoPush || mode > monitoredrecords::kMonitoredGroups)
        return std::nullopt;
    return int(mode);
}

// A value of "Only the members of the ticked groups", or nullopt for one that is none.
std::optional<bool> flagOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const std::optional<int> number = modeOf(value);
    if (number && *number <= 1)
        return *number == 1;
    return std::nullopt;
}

// The mode as stored, before the option is applied. A value that is no mode (written by hand, or
// by a version that knew other modes) pushes nothing: what changes meanwhile stays unpushed, not
// dropped, until the person chooses a mode.
int storedMode()
{
    const QVariant stored = recordValue(pushkeys::autoABPushMode);
    if (!stored.isValid())
        return kNoPush;
    if (const std::optional<int> mode = modeOf(stored))
        return *mode;
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("Push: the push mode stored (%s) is none the push knows: nothing is pushed until a"
                 " mode is chosen",
                 qPrintable(stored.toString()));
    return kNoPush;
}

// The switch's key, as the main program's settings always held it, for whatever outside the
// programs reads them: written after the mode, from the mode as it then stands, so that two
// programs writing at once leave the key as the last mode says.
void showSwitch()
{
    UserDefaults(pushkeys::kMainProgramDomain)
        .setBool(current() != kNoPush, pushkeys::autoPushABChanges);
}

// The keys of the record in the agent's domain.
const QStringList &recordKeys()
{
    static const QStringList keys{pushkeys::autoABPushMode, pushkeys::autoABStoppedPushMode,
                                  pushkeys::autoABUsesSelectedGroups};
    return keys;
}

// Whether this process told the agent a record the disk had not taken: the next change is told
// too, even one the disk takes, or the agent would write its held copy over it once the disk takes
// that (the held copy yields only to a value that differs from what the disk held when it failed).
bool s_toldHeld = false;

// The agent reads the record from the disk: a change this process could not write there reaches a
// running agent (another process) over the bus, so that the push follows the person's setting
// while the disk refuses to keep it.
void tellAgentIfHeld()
{
    const pendingpreferences::Changes held =
        pendingpreferences::of(UserDefaults::domainPath(pushkeys::kAgentDomain));
    const bool isHeld =
        std::ranges::any_of(recordKeys(), [&](const QString &key) { return held.contains(key); });
    const bool toldBefore = std::exchange(s_toldHeld, false);
    if (!isHeld && !toldBefore)
        return;
    const QString agent = busprograms::runningBusName(agentcommands::kBundleIdentifier);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (agent.isEmpty() || bus.interface()->serviceOwner(agent).value() == bus.baseService())
        return;
    UserDefaults defaults(pushkeys::kAgentDomain);
    QVariantMap record;
    for (const QString &key : recordKeys()) {
        const QVariant value = defaults.objectForKey(key);
        if (value.isValid())
            record.insert(key, value);
    }
    const ScriptReply reply =
        busprograms::sendCommand(agentcommands::kBundleIdentifier, agentcommands::kInterface,
                                 agentcommands::kPath, agentcommands::kTakePushRecord, {record});
    if (!reply.errorInfo.isEmpty()) {
        qWarning(
            "Push: the agent did not take the push's record: %s",
            qPrintable(
                reply.errorInfo.value(QStringLiteral("NSAppleScriptErrorMessage")).toString()));
        // Told again with the next change.
        s_toldHeld = isHeld || toldBefore;
        return;
    }
    s_toldHeld = isHeld;
}

// The agent pushes nothing; the mode it had is kept for the switch's next ticking.
void stop(UserDefaults &agent)
{
    const int mode = storedMode();
    if (mode == kNoPush)
        return;
    agent.setInteger(mode, pushkeys::autoABStoppedPushMode);
    agent.setInteger(kNoPush, pushkeys::autoABPushMode);
}

} // namespace

int current()
{
    const int mode = storedMode();
    return mode == kEveryChange && onlyTickedGroups() ? monitoredrecords::kMonitoredGroups : mode;
}

void choose(int mode)
{
    UserDefaults agent(pushkeys::kAgentDomain);
    if (mode == kNoPush) {
        stop(agent);
    } else {
        agent.setInteger(mode, pushkeys::autoABPushMode);
        agent.removeObjectForKey(pushkeys::autoABStoppedPushMode);
        if (mode == kEveryChange)
            agent.setBool(false, pushkeys::autoABUsesSelectedGroups);
    }
    showSwitch();
    tellAgentIfHeld();
}

void setPushOn(bool on)
{
    UserDefaults agent(pushkeys::kAgentDomain);
    if (!on) {
        stop(agent);
    } else if (storedMode() == kNoPush) {
        const int stopped = agent.integerForKey(pushkeys::autoABStoppedPushMode);
        agent.setInteger(stopped == monitoredrecords::kMonitoredGroups ? stopped : kEveryChange,
                         pushkeys::autoABPushMode);
        agent.removeObjectForKey(pushkeys::autoABStoppedPushMode);
    }
    showSwitch();
    tellAgentIfHeld();
}

bool onlyTickedGroups()
{
    return recordValue(pushkeys::autoABUsesSelectedGroups).toBool();
}

void setOnlyTickedGroups(bool on)
{
    UserDefaults(pushkeys::kAgentDomain).setBool(on, pushkeys::autoABUsesSelectedGroups);
    tellAgentIfHeld();
}

namespace {

// Why the record cannot be taken; nullopt when it can.
std::optional<QString> refusalOf(const QVariantMap &record)
{
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        const QString &key = it.key();
        const QVariant &value = it.value();
        bool holds = false;
        if (key == pushkeys::autoABPushMode)
            holds = modeOf(value).has_value();
        else if (key == pushkeys::autoABStoppedPushMode)
            holds = modeOf(value).value_or(kNoPush) != kNoPush;
        else if (key == pushkeys::autoABUsesSelectedGroups)
            holds = flagOf(value).has_value();
        else
            return QStringLiteral("The push's record holds no %1.").arg(key);
        if (!holds)
            return QStringLiteral("%1 cannot be %2.").arg(key, value.toString());
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> takeRecord(const QVariantMap &record)
{
    if (std::optional<QString> refusal = refusalOf(record))
        return refusal;
    QVariantMap changes;
    for (const QString &key : recordKeys())
        changes.insert(key, record.value(key));
    UserDefaults(pushkeys::kAgentDomain).setObjects(changes);
    return std::nullopt;
}

bool stopForRestore()
{
    const AddressBook &book = *AddressBook::shared();
    const BookIdentity identity = book.identity();
    const pushanchor::Anchor anchor = pushanchor::current();
    if (!identity.isKnown())
        return false;
    // Never anchored in a book (the agent never ran): a book that came by a restore or from
    // elsewhere stops the push all the same, a rebuild never does.
    if (anchor.book.isEmpty() ? identity.origin == BookIdentity::Origin::Made
                              : !pushanchor::bookReplaced(book, anchor))
        return false;
    // Once per book: the push stands in the new one from now on, after what replaced the old.
    pushanchor::set(pushanchor::anchorIn(book));
    if (storedMode() == kNoPush) {
        showSwitch();
        tellAgentIfHeld();
        return false;
    }
    setPushOn(false);
    return true;
}

void adoptSwitchOfThisHost()
{
    const QVariant shown = UserDefaults::valueForCurrentHost(pushkeys::kMainProgramDomain,
                                                             pushkeys::autoPushABChanges);
    if (!shown.isValid())
        return;
    if (UserDefaults::setValueForCurrentHost(pushkeys::kMainProgramDomain,
                                             pushkeys::autoPushABChanges, QVariant()))
        setPushOn(shown.toBool());
}

} // namespace pushmode
