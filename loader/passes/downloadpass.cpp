#include "loader/passes/downloadpass.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/fields/personimages.h"
#include "addressbook/fields/personnames.h"
#include "addressbook/google/googlecontactmatching.h"
#include "addressbook/google/googleentryfields.h"
#include "addressbook/google/googlegroupmatching.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/records/downloadsaves.h"
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "app/confirm/passcounts.h"
#include "foundation/log.h"
#include "google/browser/pseudogroups.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googleserviceprotocol.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "google/lookups/abentryviews.h"
#include "google/lookups/contactlookups.h"
#include "google/lookups/grouplookups.h"
#include "google/upload/deletecandidates.h"
#include "loader/loaderkeys.h"
#include "loader/loadertexts.h"
#include "loader/matching/recordmatching.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"

#include <QSet>

namespace downloadpass {

namespace {

QString textOf(const Record &record, const QString &property)
{
    return record.valueForProperty(property).toString();
}

// The records of one kind no Google entry stands for, in the book's order.
template <typename Ptr> class Unmatched
{
public:
    explicit Unmatched(const QList<Ptr> &records)
        : m_records(records)
    {
        for (const Ptr &record : records)
            m_left.insert(record->uniqueId());
    }
    void match(const Ptr &record)
    {
        if (record)
            m_left.remove(record->uniqueId());
    }
    QList<Ptr> left() const
    {
        QList<Ptr> records;
        for (const Ptr &record : m_records) {
            if (m_left.contains(record->uniqueId()))
                records << record;
        }
        return records;
    }

private:
    QList<Ptr> m_records;
    QSet<QString> m_left;
};

bool groupRemovalAllowed(const Options &options)
{
    return !(options.neverRemoveManualGroups && options.neverRemoveSmartGroups);
}

QVariant stampOf(const Record &record)
{
    return record.valueForProperty(kABModificationDateProperty);
}

// The records the pass may remove, each with its modification date: those the book lets go.
template <typename Ptr> QHash<QString, QVariant> stamped(const QList<Ptr> &records)
{
    QHash<QString, QVariant> stamps;
    for (const Ptr &record : records) {
        if (AddressBookTool::canDeleteRecord(record))
            stamps.insert(record->uniqueId(), stampOf(*record));
    }
    return stamps;
}

// The counted records still as they were counted, read before the pass changes anything: one
// changed since, by another program or this one, is no longer what the user agreed to remove.
QSet<QString> unchangedSinceCounted(const QHash<QString, QVariant> &counted)
{
    QSet<QString> unchanged;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        const RecordPtr record = AddressBook::shared()->recordForUniqueId(it.key());
        if (record && stampOf(*record) == it.value())
            unchanged.insert(it.key());
    }
    return unchanged;
}

// The counted records a pass may still remove, and the names of those it leaves alone.
struct Removals
{
    QSet<QString> people;
    QSet<QString> groups;
    QStringList leftAlone;
};

Removals removalsOf(const CountedRemovals &counted)
{
    return {unchangedSinceCounted(counted.people), unchangedSinceCounted(counted.groups), {}};
}

int removeGroups(const Unmatched<GroupPtr> &unmatched, Removals &removals, const Progress &progress)
{
    int removed = 0;
    for (const GroupPtr &group : unmatched.left()) {
        if (!AddressBookTool::canDeleteRecord(group))
            continue;
        const QString name = textOf(*group, kABGroupNameProperty);
        if (!removals.groups.contains(group->uniqueId())) {
            removals.leftAlone << name;
            continue;
        }
        progress.advance(loadertexts::removingGroup.arg(name));
        if (AddressBookTool::deleteRecord(group))
            ++removed;
    }
    return removed;
}

void removeRecords(const Unmatched<PersonPtr> &unmatched, bool logEach, Removals &removals,
                   const Progress &progress)
{
    const QString op = QStringLiteral("proceedSimpleAddressBook:returnCode:");
    for (const PersonPtr &person : unmatched.left()) {
        const bool deletable = AddressBookTool::canDeleteRecord(person);
        if (deletable && !removals.people.contains(person->uniqueId())) {
            removals.leftAlone << AddressBookTool::firstLastNameForPerson(person);
            continue;
        }
        if (logEach)
            tlog::labelled(loadertexts::windowClass, op, loadertexts::removing, person->uniqueId());
        if (!deletable)
            continue;
        progress.advance(loadertexts::removingContact.arg(textOf(*person, kABLastNameProperty)));
        AddressBookTool::deleteRecord(person);
    }
}

// A contact the options leave out still stands for the person it is paired with.
void keepPairedPerson(const GDataEntryContact &contact, Unmatched<PersonPtr> &unmatched)
{
    unmatched.match(AddressBookTool::existingABPersonForGoogleContact(ABContactEntryView(contact)));
}

// The address book group a Google system group left out of the pass stands for: the one linked to
// it, else the one of its name without Google's mark.
GroupPtr pairedGroup(const GDataEntryContactGroup &group)
{
    if (GroupPtr linked = AddressBookTool::existingABGroupForGoogleGroup(ABGroupEntryView(group)))
        return linked;
    QString name = group.title().value_or(QString());
    name.remove(QStringLiteral("System Group: "));
    return AddressBookTool::groupByName(name);
}

// The Google groups the pass takes; the address book groups that the system groups it leaves
// out stand for are kept out of the removals.
QList<GDataEntryContactGroupPtr> groupsOfThePass(const GoogleContactLists &lists,
                                                 const Options &options,
                                                 Unmatched<GroupPtr> &unmatchedGroups)
{
    QList<GDataEntryContactGroupPtr> googleGroups;
    for (const GDataEntryContactGroupPtr &group : lists.groups()) {
        if (options.includeSystemGroups || !tolvane::isGoogleSystemGroup(*group))
            googleGroups << group;
        else
            unmatchedGroups.match(pairedGroup(*group));
    }
    return googleGroups;
}

// A photo that could not be fetched leaves the person stamped as in step with its contact: the
// picture must still come, whatever the stamps say.
bool pictureMissing(const GDataEntryContact &contact, const PersonPtr &person,
                    const Options &options)
{
    return options.pictures && tolvane::tolvaneHasImage(contact) &&
           AddressBookTool::imageDataABForPerson(person).isEmpty();
}

bool needsRewrite(const GDataEntryContact &contact, const PersonPtr &person, const Options &options)
{
    return recordmatching::personNeedsRewrite(contact, person, options.dataMask) ||
           pictureMissing(contact, person, options);
}

bool isMe(const PersonPtr &person, const PersonPtr &me)
{
    return me && person->uniqueId() == me->uniqueId();
}

// How many contacts from the start the pass may take the preview's word for: none once the book
// has changed since the preview.
int unpairedLead(const Pairing &pairing)
{
    return AddressBook::shared()->changeCount() == pairing.bookChangeCount ? pairing.unpairedLead
                                                                           : 0;
}

// The person the pass writes the contact into, and whether it was made for it just now. One the
// preview found no one for gets a new person without a search; one without e-mail or title, or
// linked to a damaged record, is still left to the search, which names it in the log and makes no
// one.
struct PassPerson
{
    PersonPtr person;
    bool made = false;
};

PassPerson personFor(const GDataEntryContact &contact, bool knownUnpaired)
{
    const ABContactEntryView view(contact);
    if (knownUnpaired && (view.title() || AddressBookTool::matchingEmail(view)) &&
        !AddressBookTool::isLinkedToDamagedRecord(view))
        return {AddressBookTool::createPersonWithGoogleID(view.identifier()), true};
    return {AddressBookTool::personForGoogleContact(view)};
}

// The ticked rows that hold members, and the contacts they select (with the option those in no
// group), each once.
struct AdvancedSelection
{
    QList<TickedGoogleGroup> rows;
    QList<GDataEntryContactPtr> contacts;
};

AdvancedSelection advancedSelection(const GoogleContactLists &lists, const Options &options,
                                    const QList<TickedGoogleGroup> &ticked)
{
    AdvancedSelection chosen;
    QSet<const GDataEntryContact *> selected;
    const auto select = [&](const GDataEntryContactPtr &contact) {
        if (!selected.contains(contact.get())) {
            selected.insert(contact.get());
            chosen.contacts << contact;
        }
    };
    for (const TickedGoogleGroup &row : ticked) {
        const QList<GDataEntryContactPtr> members =
            contactlookups::membersOfGroupID(lists, row.googleID);
        if (members.isEmpty())
            continue;
        chosen.rows << row;
        for (const GDataEntryContactPtr &contact : members)
            select(contact);
    }
    if (options.noGroup) {
        for (const GDataEntryContactPtr &contact : lists.contacts()) {
            if (deletecandidates::isInNoGroup(lists, *contact, options.protocol))
                select(contact);
        }
    }
    return chosen;
}

// The groups the group pass would find or make for these Google groups, without making any.
void previewGroups(const QList<GDataEntryContactGroupPtr> &googleGroups,
                   Unmatched<GroupPtr> &unmatched, passcounts::SideCounts &counts)
{
    for (const GDataEntryContactGroupPtr &group : googleGroups) {
        const GroupPtr found =
            AddressBookTool::existingABGroupForGoogleGroup(ABGroupEntryView(*group));
        if (found)
            unmatched.match(found);
        else
            ++counts.groupsAdded;
    }
}

// The persons the contact pass would find or make, without making any: a contact whose person
// another contact took already gets a new one, as the pass never writes two contacts into one.
// The lead of contacts no person stood for ends at the first one a person did, or whose
// identifier came before: the pass's search would find the person made for the first.
void previewContacts(const QList<GDataEntryContactPtr> &contacts, const Options &options,
                     bool titleOnlyTest, Unmatched<PersonPtr> &unmatched,
                     passcounts::SideCounts &counts, Pairing &pairing)
{
    QSet<QString> taken;
    // A whole account can lead with no one found: grown one by one, the set would be rehashed
    // over and over.
    QSet<QString> leadIdentifiers;
    leadIdentifiers.reserve(contacts.size());
    bool leading = true;
    for (const GDataEntryContactPtr &contact : contacts) {
        if (options.noEmailAddrOnly) {
            const QString title = titleOnlyTest ? contact->title().value_or(QString())
                                                : tolvane::tolvaneTitle(*contact);
            if (title.isEmpty() || (!titleOnlyTest && title == loadertexts::emailAddressOnly)) {
                keepPairedPerson(*contact, unmatched);
                pairing.unpairedLead += leading ? 1 : 0;
                continue;
            }
        }
        const ABContactEntryView view(*contact);
        const PersonPtr found = AddressBookTool::existingABPersonForGoogleContact(view);
        if (leading) {
            const qsizetype identifiers = leadIdentifiers.size();
            leadIdentifiers.insert(contact->identifier());
            leading = !found && leadIdentifiers.size() > identifiers;
            pairing.unpairedLead += leading ? 1 : 0;
        }
        // The pass leaves a contact of a damaged record out and adds no one for it.
        if (!found && AddressBookTool::isLinkedToDamagedRecord(view))
            continue;
        if (found && !taken.contains(found->uniqueId())) {
            taken.insert(found->uniqueId());
            unmatched.match(found);
        } else if (found || !contact->title().value_or(QString()).isEmpty() ||
                   !tolvane::tolvanePrimaryEmail(*contact).isEmpty()) {
            ++counts.contactsAdded;
        }
    }
}

} // namespace

Options Options::fromPreferences()
{
    UserDefaults &ud = UserDefaults::standard();
    Options options;
    options.groups = ud.boolForKey(loaderkeys::abUpdateGroups);
    options.contacts = ud.boolForKey(loaderkeys::abUpdateContacts);
    options.includeSystemGroups = ud.boolForKey(loaderkeys::abUpdateGroupsIncludeSystemGroups);
    options.noGroup = ud.boolForKey(loaderkeys::abNoGroup);
    options.removeOtherGroups = ud.boolForKey(loaderkeys::abRemoveOtherGroups);
    options.removeOtherContacts = ud.boolForKey(loaderkeys::abRemoveOtherContacts);
    options.neverRemoveManualGroups = ud.boolForKey(abkeys::abUpdateNeverRemoveManualGroups);
    options.neverRemoveSmartGroups = ud.boolForKey(abkeys::abUpdateNeverRemoveSmartGroups);
    options.noEmailAddrOnly = ud.boolForKey(loaderkeys::abUpdateNoEmailAddrOnly);
    options.neverMeCard = ud.boolForKey(loaderkeys::abUpdateNeverMeCard);
    options.pictures = ud.boolForKey(googlekeys::abUpdatePicture);
    options.dataMask = ud.stringForKey(abkeys::addressBookDataMask);
    options.protocol = googleprotocol::accountProtocol();
    return options;
}

Outcome runSimple(GoogleContactTool &tool, const Options &options, const Progress &progress,
                  const CountedRemovals &counted, const Pairing &pairing)
{
    const int lead = unpairedLead(pairing);
    Removals removals = removalsOf(counted);
    // A line for each contact written: the pass's lines go to the log together at its end.
    const tlog::HeldLines linesOfThePass;
    // New people are saved a thousand at a time, and the rest at the end.
    const BulkSaves bulkSaves;
    const DownloadSaves peopleInSteps;
    // Pairing and writing each contact read the same preferences again: without one scope over
    // the pass, every contact looked each of them up anew.
    const PreferenceReadScope samePreferences;
    const GoogleContactLists &lists = tool.lists();
    int groupsRemoved = 0;
    Unmatched<GroupPtr> unmatchedGroups(AddressBookTool::allGroups());
    const QList<GDataEntryContactGroupPtr> googleGroups =
        groupsOfThePass(lists, options, unmatchedGroups);
    const std::vector<GDataEntryContactPtr> &contacts = lists.contacts();
    progress.open(loadertexts::initializingDownload,
                  (options.groups ? int(googleGroups.size()) : 0) +
                      (options.contacts ? int(contacts.size()) : 0));
    if (options.groups) {
        for (const GDataEntryContactGroupPtr &group : googleGroups) {
            progress.advance(
                loadertexts::updatingSimpleGroups.arg(tolvane::entryDisplayName(*group)));
            unmatchedGroups.match(AddressBookTool::groupForGoogleGroup(ABGroupEntryView(*group)));
        }
        if (groupRemovalAllowed(options))
            groupsRemoved = removeGroups(unmatchedGroups, removals, progress);
    }
    if (!options.contacts)
        return Outcome{removals.leftAlone};
    Unmatched<PersonPtr> unmatched(AddressBookTool::allRecords());
    const PersonPtr me = AddressBookTool::meAB();
    // The log's running count starts at the groups the group pass removed.
    int count = groupsRemoved;
    int position = 0;
    for (const GDataEntryContactPtr &contact : contacts) {
        const bool knownUnpaired = position++ < lead;
        if (options.noEmailAddrOnly) {
            const QString title = tolvane::tolvaneTitle(*contact);
            if (title.isEmpty() || title == loadertexts::emailAddressOnly) {
                keepPairedPerson(*contact, unmatched);
                continue;
            }
        }
        progress.advance(loadertexts::updatingContacts.arg(tolvane::entryDisplayName(*contact)));
        const auto [person, made] = personFor(*contact, knownUnpaired);
        if (!person)
            continue;
        unmatched.match(person);
        if (options.neverMeCard && isMe(person, me))
            continue;
        // A person made just now holds nothing of its contact yet.
        if (made || needsRewrite(*contact, person, options)) {
            tool.makePerson(person, *contact);
            ++count;
            tlog::write(loadertexts::rewrittenLine.arg(QString::number(count),
                                                       tolvane::tolvaneTitle(*contact)));
        }
    }
    removeRecords(unmatched, true, removals, progress);
    AddressBook::shared()->save();
    return Outcome{removals.leftAlone};
}

Outcome runAdvanced(GoogleContactTool &tool, const Options &options,
                    const QList<TickedGoogleGroup> &ticked, const Progress &progress,
                    const CountedRemovals &counted, const Pairing &pairing)
{
    const int lead = unpairedLead(pairing);
    Removals removals = removalsOf(counted);
    // Lines for each contact of the selection, at their level: written together at the end.
    const tlog::HeldLines linesOfThePass;
    // New people are saved a thousand at a time, and the rest at the end.
    const BulkSaves bulkSaves;
    const DownloadSaves peopleInSteps;
    // Each contact's pairing and writing read the same preferences again.
    const PreferenceReadScope samePreferences;
    const QString op = QStringLiteral("proceedAdvancedAddressBook:returnCode:");
    const GoogleContactLists &lists = tool.lists();
    Unmatched<GroupPtr> unmatchedGroups(AddressBookTool::nonSmartABGroups());
    const AdvancedSelection chosen = advancedSelection(lists, options, ticked);
    const QList<TickedGoogleGroup> &rows = chosen.rows;
    const QList<GDataEntryContactPtr> &selection = chosen.contacts;
    // Ticked groups without members select nothing, and nothing selected is no reason to remove.
    const bool selectionHoldsAnything = !selection.isEmpty();
    progress.open(loadertexts::initializingDownload, int(rows.size() + selection.size()));
    if (options.groups) {
        for (const TickedGoogleGroup &row : rows) {
            progress.advance(loadertexts::updatingAdvancedGroups.arg(row.name));
            const GDataEntryContactGroupPtr group = grouplookups::groupForID(lists, row.googleID);
            if (group)
                unmatchedGroups.match(
                    AddressBookTool::groupForGoogleGroup(ABGroupEntryView(*group)));
        }
        if (options.removeOtherGroups && groupRemovalAllowed(options) && selectionHoldsAnything)
            removeGroups(unmatchedGroups, removals, progress);
    }
    if (!options.contacts)
        return Outcome{removals.leftAlone};
    Unmatched<PersonPtr> unmatched(AddressBookTool::allRecords());
    const PersonPtr me = AddressBookTool::meAB();
    int position = 0;
    for (const GDataEntryContactPtr &contact : selection) {
        const bool knownUnpaired = position++ < lead;
        if (options.noEmailAddrOnly && contact->title().value_or(QString()).isEmpty()) {
            keepPairedPerson(*contact, unmatched);
            continue;
        }
        progress.advance(loadertexts::updatingContacts.arg(tolvane::entryDisplayName(*contact)));
        const auto [person, made] = personFor(*contact, knownUnpaired);
        if (!person)
            continue;
        unmatched.match(person);
        if (options.neverMeCard && isMe(person, me))
            continue;
        tlog::value(loadertexts::windowClass, op,
                    QStringLiteral("[thisABPerson valueForProperty:kABFirstNameProperty]"),
                    textOf(*person, kABFirstNameProperty));
        if (made || needsRewrite(*contact, person, options)) {
            tlog::labelled(loadertexts::windowClass, op, loadertexts::willUpdate,
                           textOf(*person, kABLastNameProperty));
            tool.makePerson(person, *contact);
        }
    }
    if (options.removeOtherContacts && selectionHoldsAnything)
        removeRecords(unmatched, false, removals, progress);
    AddressBook::shared()->save();
    return Outcome{removals.leftAlone};
}

Preview previewSimple(const GoogleContactLists &lists, const Options &options)
{
    Preview preview;
    preview.pairing.bookChangeCount = AddressBook::shared()->changeCount();
    passcounts::PassCounts &counts = preview.counts;
    passcounts::SideCounts &book = counts.addressBook;
    const QList<PersonPtr> records = AddressBookTool::allRecords();
    book.contacts = int(records.size());
    counts.google.contacts = int(lists.contacts().size());
    if (options.groups) {
        Unmatched<GroupPtr> unmatchedGroups(AddressBookTool::allGroups());
        const QList<GDataEntryContactGroupPtr> googleGroups =
            groupsOfThePass(lists, options, unmatchedGroups);
        previewGroups(googleGroups, unmatchedGroups, book);
        if (groupRemovalAllowed(options))
            preview.removals.groups = stamped(unmatchedGroups.left());
        book.groupsDeleted = int(preview.removals.groups.size());
    }
    if (options.contacts) {
        Unmatched<PersonPtr> unmatched(records);
        previewContacts(
            QList<GDataEntryContactPtr>(lists.contacts().cbegin(), lists.contacts().cend()),
            options, false, unmatched, book, preview.pairing);
        preview.removals.people = stamped(unmatched.left());
        book.contactsDeleted = int(preview.removals.people.size());
    }
    return preview;
}

Preview previewAdvanced(const GoogleContactLists &lists, const Options &options,
                        const QList<TickedGoogleGroup> &ticked)
{
    Preview preview;
    preview.pairing.bookChangeCount = AddressBook::shared()->changeCount();
    passcounts::PassCounts &counts = preview.counts;
    passcounts::SideCounts &book = counts.addressBook;
    const QList<PersonPtr> records = AddressBookTool::allRecords();
    book.contacts = int(records.size());
    counts.google.contacts = int(lists.contacts().size());
    const AdvancedSelection chosen = advancedSelection(lists, options, ticked);
    const bool selectionHoldsAnything = !chosen.contacts.isEmpty();
    if (options.groups) {
        Unmatched<GroupPtr> unmatchedGroups(AddressBookTool::nonSmartABGroups());
        QList<GDataEntryContactGroupPtr> googleGroups;
        for (const TickedGoogleGroup &row : chosen.rows) {
            if (const GDataEntryContactGroupPtr group =
                    grouplookups::groupForID(lists, row.googleID))
                googleGroups << group;
        }
        previewGroups(googleGroups, unmatchedGroups, book);
        if (options.removeOtherGroups && groupRemovalAllowed(options) && selectionHoldsAnything)
            preview.removals.groups = stamped(unmatchedGroups.left());
        book.groupsDeleted = int(preview.removals.groups.size());
    }
    if (options.contacts) {
        Unmatched<PersonPtr> unmatched(records);
        previewContacts(chosen.contacts, options, true, unmatched, book, preview.pairing);
        if (options.removeOtherContacts && selectionHoldsAnything)
            preview.removals.people = stamped(unmatched.left());
        book.contactsDeleted = int(preview.removals.people.size());
    }
    return preview;
}

} // namespace downloadpass
