// The data loader's confirmed batch actions: deleting address book groups or records, and
// downloading Google groups and contacts into the address book, each behind its sheet; and the
// Google-side actions, which the engine confirms itself.
#include "addressbook/addressbookkeys.h"
#include "addressbook/fields/personemail.h"
#include "addressbook/fields/personnames.h"
#include "addressbook/fields/persontitle.h"
#include "addressbook/google/googlecontactmatching.h"
#include "addressbook/google/googlegroupmatching.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/groups/groupmembers.h"
#include "addressbook/records/emaillookup.h"
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "app/confirm/changeconfirmation.h"
#include "app/confirm/confirmtexts.h"
#include "app/confirm/passcounts.h"
#include "app/prefs/preftitles.h"
#include "google/browser/pseudogroups.h"
#include "google/download/downloadkeys.h"
#include "google/download/personlinks.h"
#include "google/engine/googlecontacttool.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "google/lookups/abentryviews.h"
#include "google/lookups/grouplookups.h"
#include "google/upload/deletecandidates.h"
#include "loader/actions/confirmationkey.h"
#include "loader/actions/confirmedactiontexts.h"
#include "loader/matching/movedserverlinks.h"
#include "loader/window/agentclient.h"
#include "loader/window/datamoverwindowcontroller.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/quitsignals.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSet>

namespace {

using confirmationkey::Key;
const QString kContextString = QStringLiteral("contextString");
const QString kFetchedStep = QStringLiteral("confirmedActionFetched");
// How long a download waits for the fetch it starts before it gives up, changing nothing.
constexpr int kFetchWaitMs = 120000;

// The sheet's answer as the handlers read it: Cancel 1, the action 0, the third button -1.
int handlerCode(int answer)
{
    if (answer == kAlertSecondButtonReturn)
        return 0;
    if (answer == kAlertThirdButtonReturn)
        return -1;
    return 1;
}

void showEmptySet(const QString &title)
{
    Prompter::current().beginSheet(Prompt{title, QStringLiteral(""), {confirmedtexts::ok}},
                                   QApplication::activeWindow(), [](int) {});
}

// A listening agent hears nothing of the handler's changes, and listens again however it ends.
class AgentSilence
{
public:
    AgentSilence()
        : m_wasListening(agentclient::isAgentListening())
    {
        if (m_wasListening)
            agentclient::silenceAgentNotifications();
    }
    ~AgentSilence()
    {
        if (m_wasListening)
            agentclient::turnOnAgentNotifications();
    }
    AgentSilence(const AgentSilence &) = delete;
    AgentSilence &operator=(const AgentSilence &) = delete;

private:
    bool m_wasListening;
};

// The records the options let go, each once: two Google contacts may stand for one person.
QList<RecordPtr> deletable(const QList<RecordPtr> &records)
{
    QList<RecordPtr> allowed;
    QSet<QString> seen;
    for (const RecordPtr &record : records) {
        if (!record || seen.contains(record->uniqueId()) ||
            !AddressBookTool::canDeleteRecord(record))
            continue;
        seen.insert(record->uniqueId());
        allowed << record;
    }
    return allowed;
}

// What the "never remove" preferences keep of the records, each preference's line with its
// count, in the order the preferences list them; empty when they keep nothing. The Me record is
// left out: the sheet already says it stays.
QStringList keptByPreferences(const QList<RecordPtr> &records, int *kept)
{
    struct Rule
    {
        const QString &key;
        const QString &title;
        bool groups;
    };
    const Rule rules[] = {
        {abkeys::abUpdateNeverRemoveSmartGroups, preftitles::neverRemoveSmartGroups, true},
        {abkeys::abUpdateNeverRemoveManualGroups, preftitles::neverRemoveManualGroups, true},
        {abkeys::abUpdateNeverRemoveCompanies, preftitles::neverRemoveCompanies, false},
        {abkeys::abUpdateNeverRemovePeople, preftitles::neverRemovePeople, false},
    };
    QHash<QString, int> counts;
    QSet<QString> seen;
    const QString me = AddressBookTool::myABID();
    for (const RecordPtr &record : records) {
        if (!record || record->uniqueId() == me || seen.contains(record->uniqueId()) ||
            AddressBookTool::canDeleteRecord(record))
            continue;
        seen.insert(record->uniqueId());
        ++counts[AddressBookTool::neverRemoveKey(record)];
    }
    QStringList lines;
    *kept = int(seen.size());
    for (const Rule &rule : rules) {
        const int count = counts.value(rule.key);
        if (count == 0)
            continue;
        const QString what =
            rule.groups
                ? (count == 1 ? confirmtexts::oneGroup : confirmtexts::groupsCount.arg(count))
                : (count == 1 ? confirmtexts::oneContact : confirmtexts::contactsCount.arg(count));
        lines << confirmedtexts::keptLine.arg(rule.title, preftitles::neverRemoveHeading, what);
    }
    return lines;
}

template <class T> QList<RecordPtr> asRecords(const QList<std::shared_ptr<T>> &typed)
{
    return QList<RecordPtr>(typed.cbegin(), typed.cend());
}

bool isMemberOf(const GDataEntryContact &contact, const QString &groupID)
{
    const auto &memberships = contact.groupMembershipInfos();
    return std::any_of(memberships.begin(), memberships.end(),
                       [&groupID](const GDataGroupMembershipInfo &m) { return m.href == groupID; });
}

// The one Google group titled so; null when none or several are. Only the groups the menus
// offer count: a system group's members are no group of the user's to delete.
GDataEntryContactGroupPtr onlyGroupTitled(const GoogleContactTool &tool, const QString &title)
{
    GDataEntryContactGroupPtr found;
    for (const GDataEntryContactGroupPtr &group :
         pseudogroups::nonSystemGroupsArray(tool.lists())) {
        if (group->title() != title)
            continue;
        if (found)
            return nullptr;
        found = group;
    }
    return found;
}

QList<GDataEntryContactPtr> membersOf(const GoogleContactTool &tool, const QString &groupID)
{
    QList<GDataEntryContactPtr> members;
    for (const GDataEntryContactPtr &contact : tool.contactArray()) {
        if (isMemberOf(*contact, groupID))
            members << contact;
    }
    return members;
}

bool hasNoTitle(const GDataEntryContact &contact)
{
    return contact.title().value_or(QString()).isEmpty();
}

QString nameOf(const RecordPtr &record)
{
    if (const PersonPtr person = std::dynamic_pointer_cast<Person>(record))
        return AddressBookTool::firstLastNameForPerson(person);
    return record->valueForProperty(kABGroupNameProperty).toString();
}

} // namespace

// The engine's own bulk changes of the book (a restore's links) keep a listening agent quiet too.

void DataMoverWindowController::beginBulkAddressBookChange()
{
    if (m_agentSilencedForBulkChange || !agentclient::isAgentListening())
        return;
    agentclient::silenceAgentNotifications();
    m_agentSilencedForBulkChange = true;
}

void DataMoverWindowController::endBulkAddressBookChange()
{
    if (!m_agentSilencedForBulkChange)
        return;
    m_agentSilencedForBulkChange = false;
    agentclient::turnOnAgentNotifications();
}

// The sheets.

void DataMoverWindowController::beginConfirmedSheet(const QString &key, const Prompt &prompt,
                                                    void (DataMoverWindowController::*handler)(int))
{
    UserDefaults::standard().setString(key, kContextString);
    QPointer<DataMoverWindowController> self(this);
    Prompter::current().beginSheet(prompt, QApplication::activeWindow(),
                                   [self, handler](int answer) {
                                       if (self)
                                           (self->*handler)(handlerCode(answer));
                                   });
}

void DataMoverWindowController::beginGroupDeletion(const QString &key, const QString &title,
                                                   const QString &button)
{
    beginConfirmedSheet(
        key, Prompt{title, confirmedtexts::cannotBeUndone, {confirmedtexts::cancel, button}},
        &DataMoverWindowController::removeGroupSheetDidEnd);
}

void DataMoverWindowController::beginRecordDeletion(const QString &key, const QString &title,
                                                    const QString &button, const QString &message)
{
    beginConfirmedSheet(key, Prompt{title, message, {confirmedtexts::cancel, button}},
                        &DataMoverWindowController::removeContactSheetDidEnd);
}

void DataMoverWindowController::beginDownload(const QString &key, const QString &title,
                                              const QString &button, const QString &third)
{
    QStringList buttons{confirmedtexts::cancel, button};
    if (!third.isEmpty())
        buttons << third;
    beginConfirmedSheet(key, Prompt{title, confirmedtexts::cannotBeUndone, buttons},
                        &DataMoverWindowController::updateContactSheetDidEnd);
}

// Address book deletions of groups.

void DataMoverWindowController::removeABAllSmartGroups()
{
    beginGroupDeletion(confirmationkey::text(Key::SmartGroups), confirmedtexts::smartGroupsTitle,
                       confirmedtexts::smartGroupsButton);
}

void DataMoverWindowController::removeABAllManualGroups()
{
    beginGroupDeletion(confirmationkey::text(Key::ManualGroups), confirmedtexts::manualGroupsTitle,
                       confirmedtexts::manualGroupsButton);
}

void DataMoverWindowController::removeABGroup(const QString &name)
{
    beginGroupDeletion(confirmationkey::text(Key::RemoveABGroup, name),
                       confirmedtexts::groupTitle.arg(name), confirmedtexts::groupButton);
}

void DataMoverWindowController::removeABGoogleGroup(const QString &name)
{
    beginGroupDeletion(confirmationkey::text(Key::RemoveABGoogleGroup, name),
                       confirmedtexts::groupTitle.arg(name), confirmedtexts::groupButton);
}

void DataMoverWindowController::removeABAllGoogleGroups()
{
    beginGroupDeletion(confirmationkey::text(Key::RemoveABAllGoogleGroups),
                       confirmedtexts::allGoogleGroupsTitle, confirmedtexts::allGoogleGroupsButton);
}

void DataMoverWindowController::removeGroupSheetDidEnd(int returnCode)
{
    if (returnCode == 1)
        return;
    const std::optional<confirmationkey::Parsed> parsed =
        confirmationkey::parse(UserDefaults::standard().stringForKey(kContextString));
    // Asked when counted and again once confirmed: a group another program renamed or paired
    // meanwhile stays.
    const auto rule = [this, parsed] {
        QList<RecordPtr> groups;
        switch (parsed ? parsed->key : Key::People) {
        case Key::SmartGroups:
            groups = asRecords(AddressBookTool::smartABGroups());
            break;
        case Key::ManualGroups:
            groups = asRecords(AddressBookTool::nonSmartABGroups());
            break;
        case Key::RemoveABGroup:
        case Key::RemoveABGoogleGroup:
            groups << AddressBookTool::groupByName(parsed->name);
            break;
        case Key::RemoveABAllGoogleGroups:
            // The groups the user made on Google: a book group paired with a system group stays.
            if (m_tool) {
                for (const GDataEntryContactGroupPtr &group :
                     pseudogroups::nonSystemGroupsArray(m_tool->lists()))
                    groups << AddressBookTool::existingABGroupForGoogleGroup(
                        ABGroupEntryView(*group));
            }
            break;
        default:
            break;
        }
        return groups;
    };
    deleteAfterCounts(rule, true);
}

// Address book deletions of records.

void DataMoverWindowController::removeABGroupMembers(const QString &name)
{
    beginRecordDeletion(confirmationkey::text(Key::RemoveABGroupMembers, name),
                        confirmedtexts::groupMembersTitle.arg(name),
                        confirmedtexts::groupMembersButton, confirmedtexts::cannotBeUndone);
}

void DataMoverWindowController::removeABAllCompanies()
{
    beginRecordDeletion(confirmationkey::text(Key::Companies), confirmedtexts::companiesTitle,
                        confirmedtexts::companiesButton, confirmedtexts::meNote);
}

void DataMoverWindowController::removeABAllPeople()
{
    beginRecordDeletion(confirmationkey::text(Key::People), confirmedtexts::peopleTitle,
                        confirmedtexts::peopleButton, confirmedtexts::meNote);
}

void DataMoverWindowController::removeABGoogleGroupMembers(const QString &name)
{
    beginRecordDeletion(confirmationkey::text(Key::RemoveABGoogleGroupMembers, name),
                        confirmedtexts::googleGroupMembersTitle.arg(name),
                        confirmedtexts::googleGroupMembersButton, confirmedtexts::cannotBeUndone);
}

void DataMoverWindowController::removeABAllGoogleContacts()
{
    beginRecordDeletion(confirmationkey::text(Key::AllGoogleContacts),
                        confirmedtexts::allGoogleContactsTitle,
                        confirmedtexts::allGoogleContactsButton, confirmedtexts::meNote);
}

void DataMoverWindowController::removeABGoogleOnlyEmailContacts()
{
    beginRecordDeletion(confirmationkey::text(Key::AllGoogleEmailOnlyContacts),
                        confirmedtexts::emailOnlyTitle, confirmedtexts::emailOnlyButton,
                        QStringLiteral(""));
}

void DataMoverWindowController::removeABGoogleNoGroupContacts()
{
    beginRecordDeletion(confirmationkey::text(Key::AllGoogleNoGroupContacts),
                        confirmedtexts::noGroupTitle, confirmedtexts::noGroupButton,
                        confirmedtexts::meNote);
}

void DataMoverWindowController::removeContactSheetDidEnd(int returnCode)
{
    if (returnCode == 1)
        return;
    const std::optional<confirmationkey::Parsed> parsed =
        confirmationkey::parse(UserDefaults::standard().stringForKey(kContextString));
    // Asked when counted and again once confirmed: a person another program moved, renamed or
    // linked meanwhile stays.
    const auto rule = [this, parsed] {
        QList<RecordPtr> records;
        const auto personsOf = [&records](const QList<GDataEntryContactPtr> &contacts) {
            for (const GDataEntryContactPtr &contact : contacts)
                records << AddressBookTool::existingABPersonForGoogleContact(
                    ABContactEntryView(*contact));
        };
        QList<GDataEntryContactPtr> contacts;
        const Key key = parsed ? parsed->key : Key::SmartGroups;
        if (m_tool && key == Key::AllGoogleNoGroupContacts) {
            contacts = deletecandidates::noGroupContacts(m_tool->lists(),
                                                         m_tool->contactService()->protocol());
        } else if (m_tool) {
            for (const GDataEntryContactPtr &contact : m_tool->contactArray()) {
                if (key == Key::AllGoogleContacts ||
                    (key == Key::AllGoogleEmailOnlyContacts && hasNoTitle(*contact)))
                    contacts << contact;
            }
        }
        switch (key) {
        case Key::People:
            records = asRecords(AddressBookTool::allPeople());
            break;
        case Key::Companies:
            records = asRecords(AddressBookTool::allCompanies());
            break;
        case Key::RemoveABGroupMembers:
            if (const GroupPtr group = AddressBookTool::groupByName(parsed->name))
                records = asRecords(AddressBookTool::membersOfABGroup(group, true, true));
            break;
        case Key::RemoveABGoogleGroupMembers:
            if (m_tool) {
                if (const GDataEntryContactGroupPtr group = onlyGroupTitled(*m_tool, parsed->name))
                    personsOf(membersOf(*m_tool, group->identifier()));
            }
            break;
        case Key::AllGoogleContacts:
        case Key::AllGoogleEmailOnlyContacts:
        case Key::AllGoogleNoGroupContacts:
            personsOf(contacts);
            break;
        default:
            break;
        }
        return records;
    };
    deleteAfterCounts(rule, false);
}

void DataMoverWindowController::deleteAfterCounts(const std::function<QList<RecordPtr>()> &rule,
                                                  bool groups)
{
    const QList<RecordPtr> records = rule();
    const QList<RecordPtr> counted = deletable(records);
    passcounts::PassCounts counts;
    counts.addressBook.contacts = int(AddressBookTool::allRecords().size());
    (groups ? counts.addressBook.groupsDeleted : counts.addressBook.contactsDeleted) =
        int(counted.size());
    const QPointer<DataMoverWindowController> self(this);
    const auto deleteCounted = [self, counts, counted, rule] {
        if (!self)
            return;
        self->confirmChanges(
            counts,
            [self, counted, rule] {
                QHash<QString, RecordPtr> meeting;
                for (const RecordPtr &record : rule()) {
                    if (record)
                        meeting.insert(record->uniqueId(), record);
                }
                QStringList leftAlone;
                {
                    const AgentSilence silence;
                    for (const RecordPtr &record : counted) {
                        if (const RecordPtr current = meeting.value(record->uniqueId()))
                            AddressBookTool::deleteRecord(current);
                        else if (const RecordPtr kept =
                                     AddressBook::shared()->recordForUniqueId(record->uniqueId()))
                            leftAlone << nameOf(kept);
                    }
                    self->abChangeManager();
                }
                self->tellLeftAlone(leftAlone);
            },
            [] {});
    };
    int kept = 0;
    const QStringList keptLines = keptByPreferences(records, &kept);
    if (keptLines.isEmpty()) {
        deleteCounted();
        return;
    }
    // A preference that keeps records says so, and where it is set, before the rest goes; when
    // it keeps them all, that is the last word.
    Prompter::current().beginSheet(
        Prompt{confirmedtexts::keptTitle.arg(kept).arg(kept + counted.size()),
               keptLines.join(QStringLiteral("\r")) + QStringLiteral("\r\r") +
                   confirmedtexts::keptWhere.arg(preftitles::neverRemoveHeading),
               {confirmedtexts::ok},
               Prompt::Style::Informational},
        QApplication::activeWindow(), [deleteCounted, counted](int) {
            if (!counted.isEmpty())
                deleteCounted();
        });
}

// Downloads from Google into the address book.

void DataMoverWindowController::downloadFromGoogleGoogleGroupMembers(const QString &name)
{
    beginDownload(confirmationkey::text(Key::GoogleGroupMemberDownload, name),
                  confirmedtexts::groupMemberDownloadTitle.arg(name),
                  confirmedtexts::onlyContactsButton, confirmedtexts::groupAndContactsButton);
}

void DataMoverWindowController::downloadFromGoogleNoGroupContacts()
{
    beginDownload(confirmationkey::text(Key::NoGroupDownload), confirmedtexts::noGroupDownloadTitle,
                  confirmedtexts::downloadButton);
}

void DataMoverWindowController::downloadFromGoogleOnlyEmailContacts()
{
    beginDownload(confirmationkey::text(Key::OnlyEmailDownload),
                  confirmedtexts::onlyEmailDownloadTitle, confirmedtexts::downloadButton);
}

void DataMoverWindowController::downloadFromGoogleAllGoogleContacts()
{
    const int count = m_tool ? int(m_tool->contactArray().size()) : 0;
    beginDownload(confirmationkey::text(Key::AllContactsDownload),
                  confirmedtexts::allContactsDownloadTitle.arg(count),
                  confirmedtexts::allContactsDownloadButton);
}

void DataMoverWindowController::downloadFromGoogleABGroupMembers(const QString &name)
{
    beginDownload(confirmationkey::text(Key::ABGroupMemberDownload, name),
                  confirmedtexts::abGroupMemberDownloadTitle.arg(name),
                  confirmedtexts::downloadButton);
}

void DataMoverWindowController::downloadFromGoogleCompanies()
{
    beginDownload(confirmationkey::text(Key::CompaniesDownload),
                  confirmedtexts::companiesDownloadTitle, confirmedtexts::downloadButton);
}

void DataMoverWindowController::downloadFromGooglePeople()
{
    beginDownload(confirmationkey::text(Key::PeopleDownload), confirmedtexts::peopleDownloadTitle,
                  confirmedtexts::downloadButton);
}

void DataMoverWindowController::downloadFromGoogleGoogleGroup(const QString &name)
{
    beginDownload(confirmationkey::text(Key::GoogleGroupCreate, name),
                  confirmedtexts::groupCreateTitle.arg(name), confirmedtexts::justCreateButton,
                  confirmedtexts::createAndDownloadButton);
}

void DataMoverWindowController::downloadFromGoogleAllGroups()
{
    beginDownload(confirmationkey::text(Key::AllGroupsDownload), confirmedtexts::allGroupsTitle,
                  confirmedtexts::allGroupsButton);
}

// A download works on Google's lists as they are now: a contact made since the last fetch
// would otherwise be missing, and its person's link be cleared as stale. A delete counts what it
// deletes from them. False, after a sheet with the text that says why, when the fetch failed or
// came back incomplete.
bool DataMoverWindowController::fetchBeforeChanges(const QString &failedText,
                                                   const QString &incompleteText)
{
    if (!m_tool)
        return false;
    takeEngineDelegates();
    m_tool->setGroupFetchError(std::nullopt);
    m_tool->setContactFetchError(std::nullopt);
    m_confirmedFetchDone = false;
    // The fetch's end comes back through the delegate roles, which the window in front (the
    // browser whose menu the command came from) would otherwise take as it becomes key again.
    m_fetchingBeforeChanges = true;
    m_tool->fetchAllGroupsAndContactsWithDidFinishSelector(kFetchedStep);
    const QDeadlineTimer deadline(kFetchWaitMs);
    const auto failed = [this] {
        return m_tool->groupFetchError() || m_tool->contactFetchError();
    };
    while (!m_confirmedFetchDone && !failed() && !deadline.hasExpired() &&
           !quitsignals::quitRequested())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    m_fetchingBeforeChanges = false;
    // A logout or a shutdown came meanwhile: the program is ending, and changes nothing more.
    if (quitsignals::quitRequested())
        return false;
    const GoogleContactLists &lists = m_tool->lists();
    if (m_confirmedFetchDone && lists.isGroupListComplete() && lists.isContactListComplete()) {
        movedserverlinks::followMovedServer(lists);
        return true;
    }
    const std::optional<GDataError> error =
        m_tool->groupFetchError() ? m_tool->groupFetchError() : m_tool->contactFetchError();
    showEmptySet(error ? failedText.arg(error->description) : incompleteText);
    return false;
}

void DataMoverWindowController::updateContactSheetDidEnd(int returnCode)
{
    if (returnCode == 1)
        return;
    const std::optional<confirmationkey::Parsed> parsed =
        confirmationkey::parse(UserDefaults::standard().stringForKey(kContextString));
    const AgentSilence silence;
    // A download saves each new person as it is made.
    const BulkSaves bulkSaves;
    UserDefaults &ud = UserDefaults::standard();
    // Written back, and the changes saved, however the handler ends: left NO, later downloads
    // would keep memberships the person has left on Google.
    bool progressOpen = false;
    const auto finish = [this, &ud, &progressOpen] {
        if (progressOpen)
            closeUserInfo();
        abChangeManager();
        ud.setBool(true, googlekeys::abUpdateRemoveABGroups);
    };
    if (!parsed ||
        !fetchBeforeChanges(confirmedtexts::refetchFailed, confirmedtexts::refetchIncomplete)) {
        finish();
        return;
    }
    const Key key = parsed->key;
    const QString &name = parsed->name;
    const auto createGroup = [this](const GDataEntryContactGroupPtr &group) {
        if (group)
            AddressBookTool::groupForGoogleGroup(ABGroupEntryView(*group));
    };
    if (returnCode == -1 &&
        (key == Key::GoogleGroupCreate || key == Key::GoogleGroupMemberDownload)) {
        openUserInfoWithMessage(confirmedtexts::updatingGroups, 1);
        const GDataEntryContactGroupPtr group = grouplookups::groupForName(m_tool->lists(), name);
        if (group)
            updateUserInfoWithMessage(
                confirmedtexts::downloadingGroup.arg(tolvane::entryDisplayName(*group)));
        createGroup(group);
        closeUserInfo();
    }
    ud.setBool(false, googlekeys::abUpdateRemoveABGroups);

    const auto downloadContacts = [this,
                                   &progressOpen](const QList<GDataEntryContactPtr> &contacts) {
        openUserInfoWithMessage(confirmedtexts::preparing, int(contacts.size()));
        progressOpen = true;
        for (const GDataEntryContactPtr &contact : contacts) {
            updateUserInfoWithMessage(
                confirmedtexts::downloadingContact.arg(tolvane::entryDisplayName(*contact)));
            if (const PersonPtr person =
                    AddressBookTool::personForGoogleContact(ABContactEntryView(*contact)))
                m_tool->makePerson(person, *contact);
        }
    };
    const auto downloadRecords = [this, &progressOpen](const QList<PersonPtr> &people) {
        openUserInfoWithMessage(confirmedtexts::preparing, int(people.size()));
        progressOpen = true;
        for (const PersonPtr &person : people) {
            updateUserInfoWithMessage(confirmedtexts::downloadingContact.arg(
                AddressBookTool::firstLastNameForPerson(person)));
            const GDataEntryContactPtr contact = personlinks::contactForABPerson(
                m_tool->lists(), person,
                {AddressBookTool::tryOrderedEmailAddressesForPerson(person),
                 AddressBookTool::googleTitleForPerson(person, true)});
            if (contact)
                m_tool->makePerson(person, *contact);
        }
    };
    const auto googleGroupMembers = [this, &name](bool *found) {
        const GDataEntryContactGroupPtr group = grouplookups::groupForName(m_tool->lists(), name);
        *found = bool(group);
        return group ? membersOf(*m_tool, group->identifier()) : QList<GDataEntryContactPtr>();
    };

    // Each contact written reads the same options and link names: once for the whole download.
    const PreferenceReadScope samePreferences;
    switch (key) {
    case Key::ABGroupMemberDownload: {
        const GroupPtr group = AddressBookTool::groupByName(name);
        const QList<PersonPtr> members =
            group ? AddressBookTool::membersOfABGroup(group, true, true) : QList<PersonPtr>();
        if (members.isEmpty())
            showEmptySet(confirmedtexts::noABGroupMembers.arg(name));
        else
            downloadRecords(members);
        break;
    }
    case Key::GoogleGroupCreate: {
        if (returnCode == 0) {
            const GDataEntryContactGroupPtr group =
                grouplookups::groupForName(m_tool->lists(), name);
            if (group)
                createGroup(group);
            else
                showEmptySet(confirmedtexts::noSuchGoogleGroup.arg(name));
            break;
        }
        bool found = false;
        const QList<GDataEntryContactPtr> members = googleGroupMembers(&found);
        if (!members.isEmpty())
            downloadContacts(members);
        else if (!found)
            showEmptySet(confirmedtexts::noSuchGoogleGroup.arg(name));
        break;
    }
    case Key::GoogleGroupMemberDownload: {
        bool found = false;
        const QList<GDataEntryContactPtr> members = googleGroupMembers(&found);
        if (members.isEmpty())
            showEmptySet(confirmedtexts::noGoogleGroupMembers.arg(name));
        else
            downloadContacts(members);
        break;
    }
    case Key::AllContactsDownload:
    case Key::NoGroupDownload: {
        const QList<GDataEntryContactPtr> contacts =
            key == Key::AllContactsDownload
                ? QList<GDataEntryContactPtr>(m_tool->contactArray().cbegin(),
                                              m_tool->contactArray().cend())
                : deletecandidates::noGroupContacts(m_tool->lists(),
                                                    m_tool->contactService()->protocol());
        if (contacts.isEmpty())
            showEmptySet(key == Key::AllContactsDownload ? confirmedtexts::noGoogleContacts
                                                         : confirmedtexts::noNoGroup);
        else
            downloadContacts(contacts);
        break;
    }
    case Key::CompaniesDownload:
    case Key::PeopleDownload: {
        const bool companies = key == Key::CompaniesDownload;
        const QList<PersonPtr> records =
            companies ? AddressBookTool::allCompanies() : AddressBookTool::allPeople();
        if (records.isEmpty())
            showEmptySet(companies ? confirmedtexts::noCompanies : confirmedtexts::noPeople);
        else
            downloadRecords(records);
        break;
    }
    case Key::OnlyEmailDownload: {
        QList<GDataEntryContactPtr> contacts;
        for (const GDataEntryContactPtr &contact : m_tool->contactArray()) {
            const auto &orgs = contact->organizations();
            const bool unnamed =
                std::none_of(orgs.begin(), orgs.end(), [](const GDataOrganization &o) {
                    return !o.orgName.value_or(QString()).isEmpty();
                });
            if (hasNoTitle(*contact) && unnamed)
                contacts << contact;
        }
        if (contacts.isEmpty()) {
            showEmptySet(confirmedtexts::noEmailOnly);
            break;
        }
        openUserInfoWithMessage(confirmedtexts::preparing, int(contacts.size()));
        progressOpen = true;
        for (const GDataEntryContactPtr &contact : contacts) {
            updateUserInfoWithMessage(tolvane::entryDisplayName(*contact));
            const std::optional<GDataEmail> primary = contact->primaryEmailAddress();
            // Without an address there is nothing to tell whether the book has the contact
            // already; a person made for it at every download would pile up.
            if (!primary || primary->address.isEmpty() ||
                AddressBookTool::findByEmail(primary->address))
                continue;
            if (const PersonPtr person =
                    AddressBookTool::createPersonWithGoogleID(contact->identifier()))
                m_tool->makePerson(person, *contact);
        }
        break;
    }
    case Key::AllGroupsDownload: {
        // The groups the user made, as the menus offer them: Google's system groups get no book
        // group of their own.
        const QList<GDataEntryContactGroupPtr> groups =
            pseudogroups::nonSystemGroupsArray(m_tool->lists());
        if (groups.empty()) {
            showEmptySet(confirmedtexts::noGoogleGroups);
            break;
        }
        openUserInfoWithMessage(confirmedtexts::preparing, int(groups.size()));
        progressOpen = true;
        for (const GDataEntryContactGroupPtr &group : groups) {
            updateUserInfoWithMessage(
                confirmedtexts::downloadingGroup.arg(tolvane::entryDisplayName(*group)));
            createGroup(group);
        }
        break;
    }
    default:
        break;
    }
    finish();
}

// The Google side: the engine asks and does the work; once the user has confirmed, the counts
// of what goes, taken from the lists fetched anew, are put to the user before anything is sent,
// and the backup is offered as before a full update. Once they are confirmed too, the lists are
// fetched once more, so that the engine sends only what was counted and still meets its rule as
// Google holds it then: another client may have changed the account while the counts were up.

void DataMoverWindowController::confirmGoogleDeletes(
    const std::function<std::vector<GDataEntryPtr>()> &doomed, const std::function<void()> &send)
{
    if (!fetchBeforeChanges(confirmedtexts::deleteRefetchFailed,
                            confirmedtexts::deleteRefetchIncomplete))
        return;
    const QPointer<DataMoverWindowController> self(this);
    changeconfirmation::confirmGoogleDeleteCommand(
        *m_tool, passcounts::ofGoogleDeletes(doomed(), int(m_tool->contactArray().size())),
        QApplication::activeWindow(), [self, send] {
            if (self && self->fetchBeforeChanges(confirmedtexts::deleteRefetchFailed,
                                                 confirmedtexts::deleteRefetchIncomplete))
                send();
        });
}

void DataMoverWindowController::uploadFromABABGroup(const QString &name)
{
    if (m_tool)
        m_tool->uploadFromABABGroup(name);
}
void DataMoverWindowController::uploadFromABAllManualGroups()
{
    if (m_tool)
        m_tool->uploadFromABAllManualGroups();
}
void DataMoverWindowController::uploadFromABAllSmartGroups()
{
    if (m_tool)
        m_tool->uploadFromABAllSmartGroups();
}
void DataMoverWindowController::uploadFromABGoogleGroupMembers(const QString &title)
{
    if (m_tool)
        m_tool->uploadFromABGoogleGroupMembers(title);
}
void DataMoverWindowController::uploadFromABAllGoogleContacts()
{
    if (m_tool)
        m_tool->uploadFromABAllGoogleContacts();
}
void DataMoverWindowController::uploadFromABABGroupMembers(const QString &name)
{
    if (m_tool)
        m_tool->uploadFromABABGroupMembers(name);
}
void DataMoverWindowController::uploadFromABAllCompanies()
{
    if (m_tool)
        m_tool->uploadFromABAllCompanies();
}
void DataMoverWindowController::uploadFromABAllPeople()
{
    if (m_tool)
        m_tool->uploadFromABAllPeople();
}

// The engine puts the counts to its UI delegate, which is this window only while it holds the
// delegates.
GoogleContactTool *DataMoverWindowController::deletingEngine()
{
    takeEngineDelegates();
    return m_tool;
}

void DataMoverWindowController::removeGoogleAllGoogleGroups()
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteAllGoogleGroups();
}
void DataMoverWindowController::removeGoogleAllGoogleContacts()
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteAllGoogleContacts();
}
void DataMoverWindowController::removeGoogleGoogleOnlyEmailContacts()
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteAllGoogleEmailOnlyContacts();
}
void DataMoverWindowController::removeGoogleGoogleGroup(const QString &title)
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteGroupWithName(title);
}
void DataMoverWindowController::removeGoogleGoogleGroupMembers(const QString &title)
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteGoogleMembersOfGroupWithName(title);
}
void DataMoverWindowController::removeGoogleGoogleNoGroupContacts()
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteAllGoogleNoGroupContacts();
}
void DataMoverWindowController::removeGoogleABGroupMembers(const QString &name)
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteGoogleMembersOfABGroupWithName(name);
}
void DataMoverWindowController::removeGoogleAllPeople()
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteAllABPeople();
}
void DataMoverWindowController::removeGoogleAllCompanies()
{
    if (GoogleContactTool *const tool = deletingEngine())
        tool->deleteAllABCompanies();
}
