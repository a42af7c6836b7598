// Turning a queue of batch actions into batch feeds of at most 100 entries.
#include "addressbook/addressbookkeys.h"
#include "foundation/log.h"
#include "google/batch/batchfeeds.h"
#include "google/batch/batchkeys.h"
#include "google/batch/batchwriteback.h"
#include "google/batch/contactanswers.h"
#include "google/batch/ticketset.h"
#include "google/download/personlinks.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/engine/googlekeys.h"
#include "google/entries/extendedproperty.h"
#include "google/upload/contactconstruction.h"
#include "google/upload/contactupdate.h"
#include "google/upload/fieldprints.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdatacontactelements.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/entries/gdatafeedcontact.h"
#include "platform/gdata/entries/gdatafeedcontactgroup.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdataservicegooglecontact.h"

namespace {

// Class name given to every log call in this file.
const QString kClass = QStringLiteral("GoogleContactTool");
// Actions per feed; FeedCutter counts actions, not the entries they produce.
constexpr int kEntriesPerFeed = 100;
// Most extended properties reconcileGroupProperties lets an entry hold; beyond it, the fresh
// property is logged as not added.
constexpr size_t kMaxExtendedProperties = 10;

// Batch operation names written onto entries; an add action is sent as insert.
const QString kInsert = QStringLiteral("insert");
const QString kUpdate = QStringLiteral("update");
const QString kDelete = QStringLiteral("delete");

bool isTicketType(const QString &type)
{
    return type == tickettypes::simple || type == tickettypes::advanced ||
           type == tickettypes::generic;
}

QString text(const RecordPtr &record, const QString &property)
{
    return record ? record->valueForProperty(property).toString() : QString();
}

QString title(const GDataEntryPtr &entry)
{
    return entry ? entry->title().value_or(QString()) : QString();
}

// A membership change touches no organisation's content: each keeps its name, title, department
// and the rest, its label and which one is primary (another client may have set any of them). A
// lone organisation is marked primary, and one with neither rel nor label is filed as work, which
// Google needs of it. An organisation without a name keeps its empty name: inventing one would
// write it into the user's contact.
std::vector<GDataOrganization> rebuiltOrganizations(const GDataEntryContact &contact)
{
    // Works on a copy of the organisations; the caller sets the result back on the contact.
    std::vector<GDataOrganization> rebuilt = contact.organizations();
    for (GDataOrganization &organization : rebuilt) {
        organization.primary = organization.primary || rebuilt.size() == 1;
        if (!organization.rel && !organization.label)
            organization.rel = QString::fromLatin1(kGDataContactWork);
    }
    return rebuilt;
}

// For the log only. For example, two organisations, the second unnamed, give "(First, )".
QString describe(const std::vector<GDataOrganization> &organizations)
{
    QStringList names;
    for (const GDataOrganization &organization : organizations)
        names << organization.orgName.value_or(QString());
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Replaces the program's property by a fresh one of the group; appends it when the entry has
// none and room is left.
void reconcileGroupProperties(GDataEntryContactGroup &entry, const GroupPtr &group)
{
    const std::optional<GDataExtendedProperty> fresh =
        extendedproperty::googleExtendedProperyForABGroup(group);
    // Without a fresh property, the entry's properties are left exactly as they were.
    if (!fresh)
        return;
    // The program's own property is recognised by this configured name; properties of other names
    // are kept as they stand.
    const QString name =
        UserDefaults::standard().stringForKey(abkeys::googleGroupExtendedPropertyName);
    std::vector<GDataExtendedProperty> properties = entry.extendedProperties();
    bool replaced = false;
    // Every property with the name is replaced, so duplicates all become the fresh one.
    for (GDataExtendedProperty &property : properties) {
        if (property.name() == name) {
            property = *fresh;
            replaced = true;
        }
    }
    if (!replaced) {
        // For example, an entry with ten foreign properties gets no eleventh; the names are logged
        // and the ten are set back unchanged.
        if (properties.size() < kMaxExtendedProperties) {
            properties.push_back(*fresh);
        } else {
            QStringList names;
            for (const GDataExtendedProperty &property : properties)
                names << property.name();
            tlog::message(kClass, QStringLiteral("processGroupBatchArray:ticketType:postSelector:"),
                          QStringLiteral("ERROR: could not add extendedProperties ") +
                              names.join(QStringLiteral(", ")));
        }
    }
    entry.setExtendedProperties(properties);
}

// Cuts the entries into feeds: one more feed after every 100th action and after the last, so
// actions that add no entry still end in a feed that is sent.
class FeedCutter
{
public:
    // The first feed is made at construction, so entries can be added before any action is
    // counted.
    explicit FeedCutter(std::function<GDataFeedPtr()> makeFeed, int actionCount)
        : m_makeFeed(std::move(makeFeed))
        , m_actionCount(actionCount)
        , m_feed(m_makeFeed())
    {}
    // A null entry is skipped, but its action still counts once actionDone is called.
    void add(const GDataEntryPtr &entry)
    {
        if (entry)
            m_feed->addEntry(entry);
    }
    // Counts one action.
    void actionDone()
    {
        ++m_counted;
        // For example, 250 actions close feeds at 100, 200 and 250, giving three. With 200
        // actions, feeds close at 100 and 200, and the fresh feed made after 200 is never
        // collected.
        if (m_counted % kEntriesPerFeed == 0 || m_counted == m_actionCount) {
            m_feeds.push_back(m_feed);
            m_feed = m_makeFeed();
        }
    }
    const std::vector<GDataFeedPtr> &feeds() const { return m_feeds; }

private:
    std::function<GDataFeedPtr()> m_makeFeed;
    int m_actionCount;
    int m_counted = 0;
    GDataFeedPtr m_feed;
    std::vector<GDataFeedPtr> m_feeds;
};

// Marks the given entry in place and returns the same pointer. Callers holding the entry in their
// lists copy it afterwards, so the sent entry is separate from the held one.
GDataEntryPtr withOperation(const GDataEntryPtr &entry, const QString &operation,
                            const std::optional<QString> &batchID = std::nullopt)
{
    if (!entry)
        return entry;
    entry->setBatchOperation(operation);
    if (batchID)
        entry->setBatchID(*batchID);
    return entry;
}

// A ticket type names the callbacks of every ticket of the send: without one nothing could judge
// the answers, so the send is refused; an empty queue has nothing to send.
bool canSend(const QString &op, const QString &ticketType, const BatchActionQueue &actions)
{
    // An empty queue is refused without a log; an unknown ticket type is logged.
    if (!isTicketType(ticketType)) {
        tlog::message(kClass, op,
                      QStringLiteral("Invalid parameter not satisfying: ticketType!=nil"));
        return false;
    }
    return !actions.empty();
}

} // namespace

void GoogleContactTool::setProgressMessage(const QString &message)
{
    // Kept so an unexpected action can repeat the last message.
    m_progressMessage = message;
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(message);
}

// Builds one entry per action, records what each add or update was built from, and hands the feeds
// to TicketSet. Judging then happens per ticket, and finally in contactSendAnswered. Returns false
// only when canSend refuses.
bool GoogleContactTool::processContactBatchArray(const BatchActionQueue &actions,
                                                 const QString &ticketType)
{
    const QString op = QStringLiteral("processContactBatchArray:ticketType:");
    if (!canSend(op, ticketType, actions))
        return false;
    // Every contact built reads the same update options and the same groups, and is stamped
    // with the same time: the time the send was built (each feed's asOf moves on as it goes out).
    const PreferenceReadScope samePreferences;
    const QDateTime now = QDateTime::currentDateTime();
    // One set of membership links, from the held groups, serves every contact built below.
    MembershipLinks memberships(m_lists.groups());
    const ContactBuildingContext context{m_lists, {}, &memberships};
    FeedCutter cutter(&GDataFeedContact::contactFeed, int(actions.size()));
    // Shared by both callbacks, so per-ticket judging and the final answer see the same judged
    // count and built maps.
    const auto answers = std::make_shared<ContactAnswers>(ticketType);
    // Carries across actions: an addNewGroupMembership sets it, and a later processUpdatedContact
    // logs it.
    QString membershipGroupTitle;
    for (const BatchAction &action : actions) {
        const PersonPtr person = std::dynamic_pointer_cast<Person>(action.abObj);
        const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(action.googleObj);
        // Versions and prints are recorded under the same conditions as the add and update
        // branches below, keyed by unique identifier for the answer to find.
        if (person && (action.action == batchactions::add ||
                       (action.action == batchactions::update && contact))) {
            answers->builtVersions.insert(person->uniqueId(),
                                          batchwriteback::recordVersion(person));
            answers->builtPrints.insert(person->uniqueId(), fieldprints::ofPerson(person));
        }
        // The lists of the person as this write sends them.
        fieldprints::BookLists written;
        // Each person gets its own context copy that points at a fresh written-lists record, which
        // the builders fill.
        ContactBuildingContext personContext = context;
        personContext.written = &written;
        if (person)
            fieldprints::noteBookValues(written, person);
        if (action.action == batchactions::add && person) {
            cutter.add(withOperation(
                contactconstruction::newGoogleContactUsingABPerson(person, personContext, now),
                kInsert));
            // Moved in after building, once the builder has filled it.
            answers->builtLists.insert(person->uniqueId(), std::move(written));
            setProgressMessage(
                QStringLiteral("Creating Google Contact: %1 %2")
                    .arg(text(person, kABFirstNameProperty), text(person, kABLastNameProperty)));
        } else if (action.action == batchactions::update && person && contact) {
            // Google's copy as the push read it, etag included: a contact changed since is
            // refused as stale rather than overwritten.
            if (action.parts)
                contactupdate::updatePartsUsingABPerson(*contact, person, personContext,
                                                        *action.parts, now, action.merges);
            else
                contactupdate::updateGoogleContactUsingABPerson(*contact, person, personContext,
                                                                now);
            answers->builtLists.insert(person->uniqueId(), std::move(written));
            // The held contact was changed in place above. The sent copy carries the update
            // operation.
            const auto sent = std::static_pointer_cast<GDataEntryContact>(
                withOperation(contact, kUpdate)->copy());
            // Names which parts Google should take. With parts, extended properties are always
            // added; for example, names alone become names plus extended properties. No parts
            // means the whole contact.
            sent->setUpdatedParts(
                action.parts ? std::optional(*action.parts | GDataContactPart::ExtendedProperties)
                             : std::nullopt);
            cutter.add(sent);
            setProgressMessage(
                QStringLiteral("Updating Google Contact: %1 %2")
                    .arg(text(person, kABFirstNameProperty), text(person, kABLastNameProperty)));
        } else if (action.action == batchactions::remove && action.googleObj) {
            // A delete carries the Google identifier as its batch identifier.
            cutter.add(
                withOperation(action.googleObj, kDelete, action.googleObj->identifier())->copy());
            setProgressMessage(
                QStringLiteral("Removing Google Contact: %1").arg(title(action.googleObj)));
        } else if (action.action == batchactions::processUpdatedContact && contact) {
            // Organisations are rebuilt only when the contact has some.
            if (!contact->organizations().empty()) {
                contact->setOrganizations(rebuiltOrganizations(*contact));
                tlog::write(QStringLiteral("Removing membership to %1 : %2 ORG: %3")
                                .arg(title(contact), tlog::orNull(membershipGroupTitle),
                                     describe(contact->organizations())));
            }
            cutter.add(withOperation(contact, kUpdate, contact->identifier())->copy());
            setProgressMessage(
                QStringLiteral("Changing Google Group Memberships: %1").arg(title(contact)));
        } else if (action.action == batchactions::addNewGroupMembership && contact) {
            const GroupPtr group = std::dynamic_pointer_cast<Group>(action.abObj);
            const GDataEntryContactGroupPtr googleGroup =
                personlinks::groupForABGroup(m_lists, group);
            membershipGroupTitle = title(googleGroup);
            // A group with no Google identifier adds no entry; the action still counts toward feed
            // cutting.
            if (googleGroup && !googleGroup->identifier().isEmpty()) {
                contact->addGroupMembershipInfo(
                    GDataGroupMembershipInfo::groupMembershipInfoWithHref(
                        googleGroup->identifier()));
                cutter.add(withOperation(contact, kUpdate, contact->identifier())->copy());
            }
            setProgressMessage(
                QStringLiteral("Changing Google Group Memberships: %1").arg(title(contact)));
        } else {
            // Unknown actions add nothing; the previous progress message is sent again.
            tlog::labelled(kClass, op, QStringLiteral("ERROR: Unexpected Action"), action.action);
            setProgressMessage(m_progressMessage);
        }
        cutter.actionDone();
    }
    const QUrl batchURL = batchfeeds::batchURLOf(m_contactFeed);
    // The final callback reports the whole send. The per-ticket callback judges results as they
    // arrive and, for generic sends, updates progress. The last callback stamps each feed as it
    // goes out.
    TicketSet::sendBatchFeeds(
        *contactService(), this, batchURL, cutter.feeds(),
        [this, answers](TicketSet &set) { contactSendAnswered(*answers, set); },
        [this, answers](TicketSet &set) {
            judgeContactAnswers(*answers, set);
            if (answers->ticketType == tickettypes::generic)
                genericContactTicketEnded(set);
        },
        [](GDataFeed &feed) { extendedproperty::stampAsOf(feed); });
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(QStringLiteral("Waiting for Google response... "));
    return true;
}

bool GoogleContactTool::processGroupBatchArray(const BatchActionQueue &actions,
                                               const QString &ticketType,
                                               const QString &postSelector)
{
    const QString op = QStringLiteral("processGroupBatchArray:ticketType:postSelector:");
    if (!canSend(op, ticketType, actions))
        return false;
    // Clears refusals and pending adds from an earlier send, so the answer notes only this send's
    // groups.
    forgetRefusedGroups();
    m_groupsBeingAdded.clear();
    if (m_uiDelegate)
        m_uiDelegate->openUserInfoWithMessage(QStringLiteral("Updating Google groups... "),
                                              int(actions.size()));
    FeedCutter cutter(&GDataFeedContactGroup::contactGroupFeed, int(actions.size()));
    QHash<QString, QDateTime> builtVersions;
    for (const BatchAction &action : actions) {
        const GroupPtr group = std::dynamic_pointer_cast<Group>(action.abObj);
        const auto entry = std::dynamic_pointer_cast<GDataEntryContactGroup>(action.googleObj);
        const QString name = text(group, kABGroupNameProperty);
        // Recorded before building, under the same conditions as the add and update branches.
        if (group && (action.action == batchactions::add ||
                      (action.action == batchactions::update && entry)))
            builtVersions.insert(group->uniqueId(), batchwriteback::recordVersion(group));
        if (action.action == batchactions::add && group) {
            const GDataEntryContactGroupPtr fresh =
                GDataEntryContactGroup::contactGroupEntryWithTitle(name);
            if (const auto property = extendedproperty::googleExtendedProperyForABGroup(group))
                fresh->addExtendedProperty(*property);
            // The group's unique identifier as batch identifier lets batchGroupsAnswered find the
            // group again.
            cutter.add(withOperation(fresh, kInsert, group->uniqueId()));
            // Remembered until the answer, which notes every pending add that got no Google ID as
            // refused.
            m_groupsBeingAdded.append(group);
            setProgressMessage(QStringLiteral("New Google Group: %1").arg(name));
        } else if (action.action == batchactions::update && group && entry) {
            entry->setTitle(name);
            reconcileGroupProperties(*entry, group);
            // The held entry is retitled and reconciled in place; a copy is sent.
            cutter.add(withOperation(entry, kUpdate, group->uniqueId())->copy());
            setProgressMessage(QStringLiteral("Updating Google Group: %1").arg(name));
        } else if (action.action == batchactions::remove && action.googleObj) {
            cutter.add(
                withOperation(action.googleObj, kDelete, action.googleObj->identifier())->copy());
            setProgressMessage(
                QStringLiteral("Deleting Google Group: %1").arg(title(action.googleObj)));
        } else {
            tlog::labelled(kClass, op, QStringLiteral("ERROR: Unexpected Action"), action.action);
            setProgressMessage(m_progressMessage);
        }
        cutter.actionDone();
    }
    sendGroupFeeds(cutter.feeds(), ticketType, postSelector, builtVersions);
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(
            QStringLiteral("Waiting for Google response for Groups... "));
    return true;
}

// Batch identifiers are "1", "2" and so on, so the answer matches no group and names results by
// title. The send is simple and records no built versions.
bool GoogleContactTool::batchAddGroupNamesArray(const QStringList &names,
                                                const QString &postSelector)
{
    if (names.isEmpty())
        return false;
    FeedCutter cutter(&GDataFeedContactGroup::contactGroupFeed, int(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        setProgressMessage(QStringLiteral("New Google Group: %1").arg(names[i]));
        cutter.add(withOperation(GDataEntryContactGroup::contactGroupEntryWithTitle(names[i]),
                                 kInsert, QString::number(i + 1)));
        cutter.actionDone();
    }
    sendGroupFeeds(cutter.feeds(), tickettypes::simple, postSelector);
    // Set directly, without telling the UI delegate, unlike setProgressMessage.
    m_progressMessage = QStringLiteral("Waiting for Google response... ");
    return true;
}

void GoogleContactTool::sendGroupFeeds(const std::vector<GDataFeedPtr> &feeds,
                                       const QString &ticketType, const QString &postSelector,
                                       const QHash<QString, QDateTime> &builtVersions)
{
    // Only a final callback is given; the ticket type, selector and built versions are captured by
    // value for it.
    TicketSet::sendBatchFeeds(*contactService(), this, batchfeeds::batchURLOf(m_groupFeed), feeds,
                              [this, ticketType, postSelector, builtVersions](TicketSet &set) {
                                  batchGroupsAnswered(ticketType, postSelector, set, builtVersions);
                              });
}
