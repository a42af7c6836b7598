// The upload commands of the data loader's menus: a confirmation sheet, the upload decisions for
// the records in scope, then "Generic" batches, groups first. The contacts are decided and sent
// only once the group batch has answered and the groups are fetched again, so new groups have
// their Google identifiers before any membership is mapped.
#include "addressbook/google/googlecontactmatching.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/groups/groupmembers.h"
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooltexts.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/lookups/abentryviews.h"
#include "google/upload/deletecandidates.h"
#include "google/upload/googleelementkeys.h"
#include "google/upload/uploadcommandtexts.h"
#include "google/upload/uploadkeys.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QPointer>
#include <QSet>

namespace {

// Runs once the groups of a confirmed upload sheet have answered and been fetched again.
const QString kUploadAfterGroups = QStringLiteral("uploadAfterGroups");

// The sheets' buttons in order: "Cancel" is the default, then the alternate and other buttons.
constexpr int kAlternateButton = kAlertSecondButtonReturn;
// The third button exists only when a sheet is given a non-empty other title, so only such sheets
// can return this code.
constexpr int kOtherButton = kAlertThirdButtonReturn;

// Shows an informational sheet with a single OK button on the active window. Its answer is
// ignored, so nothing runs after it.
void showNotice(const QString &title, const QString &text)
{
    Prompter::current().beginSheet(
        Prompt{title, text, {googletexts::okButton}, Prompt::Style::Informational},
        QApplication::activeWindow(), [](int) {});
}

// Cancel is placed first. The handlers treat any return other than the alternate or other button
// as a cancel.
Prompt confirmation(const QString &title, const QString &alternate, const QString &other)
{
    QStringList buttons{uploadtexts::cancelButton, alternate};
    if (!other.isEmpty())
        buttons << other;
    return Prompt{title, uploadtexts::cannotBeUndone, buttons};
}

// Each person once, in the order first met: a person queued twice would be created twice.
void appendOnce(QList<PersonPtr> &people, QSet<QString> &seen, const QList<PersonPtr> &more)
{
    // Null persons are dropped. Persons are compared by unique identifier, not by pointer, so two
    // objects for one record count only once.
    for (const PersonPtr &person : more) {
        if (person && !seen.contains(person->uniqueId())) {
            seen.insert(person->uniqueId());
            people.append(person);
        }
    }
}

// Each Google contact is looked up as an existing book person. A null result is dropped by
// appendOnce, so the list can be shorter than the contacts, or even empty.
QList<PersonPtr> abPeopleOfContacts(const QList<GDataEntryContactPtr> &contacts)
{
    QList<PersonPtr> people;
    QSet<QString> seen;
    for (const GDataEntryContactPtr &contact : contacts)
        appendOnce(
            people, seen,
            {AddressBookTool::existingABPersonForGoogleContact(ABContactEntryView(*contact))});
    return people;
}

// The members an upload of the group's members takes: recursive when the options ask for it.
QList<PersonPtr> uploadMembersOfGroup(const GroupPtr &group)
{
    // A name that matches no group reaches here as null and gives no members. Callers report that
    // as nothing to update.
    if (!group)
        return {};
    // Only the integer value 1 turns recursion on. Unlike MembershipComparison, the nested-groups
    // option for automatic uploads is not read here.
    if (UserDefaults::standard().integerForKey(googlekeys::gmRecurseGroups) == 1)
        return AddressBookTool::recursiveMembersOfABGroup(group, true, true);
    return group->members();
}

} // namespace

void GoogleContactTool::registerCommandSteps()
{
    // The batch and refetch calls receive kUploadAfterGroups by name, and this registration is
    // what makes that name run uploadAfterGroups.
    registerSelector(kUploadAfterGroups, [this] { uploadAfterGroups(); });
}

void GoogleContactTool::beginGroupUploadSheet(const QString &title, const QString &alternate,
                                              const QString &other, const QList<GroupPtr> &groups)
{
    // Starting a group sheet resets the whole pending upload. An empty context marks a group
    // upload for uploadAfterGroups, and withMembers stays false until the sheet's answer sets it.
    m_pendingUpload = PendingUpload{QString(), groups, {}, false};
    // The sheet answers later. The guarded pointer lets the callback do nothing if the tool has
    // been destroyed by then.
    QPointer<GoogleContactTool> tool(this);
    Prompter::current().beginSheet(confirmation(title, alternate, other),
                                   QApplication::activeWindow(), [tool](int returnCode) {
                                       if (tool)
                                           tool->updateGroupSheetDidEnd(returnCode);
                                   });
}

void GoogleContactTool::beginContactUploadSheet(const QString &title, const QString &alternate,
                                                const QString &other, const QString &context)
{
    m_pendingUpload.context = context;
    // Groups from an earlier group sheet are cleared so uploadAfterGroups cannot pick them up.
    // tempContacts is left alone, because the Google-member commands fill it just before calling
    // this.
    m_pendingUpload.groups.clear();
    QPointer<GoogleContactTool> tool(this);
    Prompter::current().beginSheet(confirmation(title, alternate, other),
                                   QApplication::activeWindow(), [tool, context](int returnCode) {
                                       if (tool)
                                           tool->updateContactSheetDidEnd(returnCode, context);
                                   });
}

void GoogleContactTool::uploadFromABABGroup(const QString &name)
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    const GroupPtr group = AddressBookTool::groupByName(name);
    // A name that matches no group ends the command after the window is shown, with no notice.
    if (!group)
        return;
    beginGroupUploadSheet(uploadtexts::groupTitle.arg(name), uploadtexts::groupAlternate,
                          uploadtexts::groupOther, {group});
}

void GoogleContactTool::uploadFromABAllManualGroups()
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    const QList<GroupPtr> groups = AddressBookTool::nonSmartABGroups();
    if (groups.isEmpty()) {
        showNotice(uploadtexts::noUpdateRequired, uploadtexts::noManualGroups);
        return;
    }
    // The count in the title is the number of groups, not the number of their members.
    beginGroupUploadSheet(uploadtexts::manualGroupsTitle.arg(groups.size()),
                          uploadtexts::manualGroupsAlternate, uploadtexts::manualGroupsOther,
                          groups);
}

void GoogleContactTool::uploadFromABAllSmartGroups()
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    const QList<GroupPtr> groups = AddressBookTool::smartABGroups();
    if (groups.isEmpty()) {
        showNotice(uploadtexts::noUpdateRequired, uploadtexts::noSmartGroups);
        return;
    }
    beginGroupUploadSheet(uploadtexts::smartGroupsTitle.arg(groups.size()),
                          uploadtexts::smartGroupsAlternate, uploadtexts::smartGroupsOther, groups);
}

void GoogleContactTool::uploadFromABGoogleGroupMembers(const QString &title)
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    // The same members a delete of the group's members would take.
    const std::optional<QList<GDataEntryContactPtr>> members =
        deletecandidates::membersOfGroupWithTitle(m_lists, title);
    // A missing result ends the command with no notice, whereas an empty group is reported below.
    if (!members)
        return;
    if (members->isEmpty()) {
        showNotice(uploadtexts::noUpdateRequired, uploadtexts::noGoogleMembers.arg(title));
        return;
    }
    // Google members with no book person are left out, and the title counts only the people found.
    // For example, 10 Google members of which 7 are in the book give 7.
    const QList<PersonPtr> people = abPeopleOfContacts(*members);
    if (people.isEmpty()) {
        showNotice(uploadtexts::noUpdateRequired, uploadtexts::noABDataForGoogleMembers.arg(title));
        return;
    }
    // These people are kept for uploadAfterGroups, which uploads exactly them instead of reading
    // the Google group again.
    m_pendingUpload.tempContacts = people;
    beginContactUploadSheet(uploadtexts::googleMembersTitle.arg(people.size()).arg(title),
                            uploadtexts::googleMembersAlternate, QString(),
                            uploadcontexts::googleContacts);
}

void GoogleContactTool::uploadFromABAllGoogleContacts()
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    const QList<PersonPtr> people = abPeopleOfContacts(
        QList<GDataEntryContactPtr>(m_lists.contacts().cbegin(), m_lists.contacts().cend()));
    if (people.isEmpty()) {
        showNotice(uploadtexts::noUpdatePossible, uploadtexts::noGoogleContactsInAB);
        return;
    }
    m_pendingUpload.tempContacts = people;
    beginContactUploadSheet(uploadtexts::allGoogleTitle.arg(people.size()),
                            uploadtexts::allGoogleAlternate, QString(),
                            uploadcontexts::googleContacts);
}

void GoogleContactTool::uploadFromABABGroupMembers(const QString &name)
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    // The members are counted here only for the title. uploadAfterGroups reads the group again, so
    // the upload takes the group as it stands after the sheet.
    const QList<PersonPtr> members = uploadMembersOfGroup(AddressBookTool::groupByName(name));
    if (members.isEmpty()) {
        showNotice(uploadtexts::noUpdateRequired, uploadtexts::alreadyUpToDate);
        return;
    }
    // The name is kept in the defaults, not in m_pendingUpload. Both the contact sheet's answer
    // and uploadAfterGroups read it back from there.
    UserDefaults::standard().setString(name, googlekeys::currentUploadGroupName);
    beginContactUploadSheet(uploadtexts::groupMembersTitle.arg(members.size()).arg(name),
                            uploadtexts::groupMembersAlternate, uploadtexts::groupMembersOther,
                            uploadcontexts::abGroup);
}

void GoogleContactTool::uploadFromABAllCompanies()
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    const QList<PersonPtr> companies = AddressBookTool::allCompanies();
    if (companies.isEmpty()) {
        showNotice(uploadtexts::noUpdateRequired, uploadtexts::noCompanies);
        return;
    }
    // The companies found here are not kept. uploadAfterGroups reads all companies again.
    beginContactUploadSheet(uploadtexts::companiesTitle.arg(companies.size()),
                            uploadtexts::companiesAlternate, QString(), uploadcontexts::companies);
}

void GoogleContactTool::uploadFromABAllPeople()
{
    if (m_uiDelegate)
        m_uiDelegate->showWindow();
    const QList<PersonPtr> people = AddressBookTool::allPeople();
    if (people.isEmpty()) {
        showNotice(uploadtexts::noUpdateRequired, uploadtexts::noPeople);
        return;
    }
    beginContactUploadSheet(uploadtexts::peopleTitle.arg(people.size()),
                            uploadtexts::peopleAlternate, QString(), uploadcontexts::people);
}

void GoogleContactTool::updateGroupSheetDidEnd(int returnCode)
{
    // Any answer other than the two upload buttons leaves the pending upload as it is and does
    // nothing.
    if (returnCode != kAlternateButton && returnCode != kOtherButton)
        return;
    // The other button uploads the groups and then their members; the alternate button uploads the
    // groups alone.
    m_pendingUpload.withMembers = returnCode == kOtherButton;
    // The progress count grows with the number of groups, for example 4 groups give 12.
    if (m_uiDelegate)
        m_uiDelegate->openUserInfoWithMessage(uploadtexts::initializing,
                                              3 * int(m_pendingUpload.groups.size()));
    const BatchActionQueue groups = buildBatchArrayForABGroupArray(m_pendingUpload.groups);
    // The decisions stamp the links of groups found on Google by name.
    AddressBookTool::abSave();
    // When processing the batch returns false, the step is reached through a refetch instead, so
    // uploadAfterGroups runs on either path.
    if (!processGroupBatchArray(groups, tickettypes::generic, kUploadAfterGroups))
        refetchAllGroups(kUploadAfterGroups);
}

void GoogleContactTool::updateContactSheetDidEnd(int returnCode, const QString &context)
{
    if (returnCode != kAlternateButton && returnCode != kOtherButton) {
        // Cancelling a contact sheet also closes the progress window, which cancelling a group
        // sheet does not do.
        if (m_uiDelegate)
            m_uiDelegate->closeUserInfo();
        return;
    }
    m_pendingUpload.context = context;
    // The other button first uploads the group named in the defaults. A group no longer found
    // gives an empty batch, which is passed on like any other.
    if (returnCode == kOtherButton) {
        const GroupPtr group = AddressBookTool::groupByName(
            UserDefaults::standard().stringForKey(googlekeys::currentUploadGroupName));
        const BatchActionQueue groups =
            group ? buildBatchArrayForABGroupArray({group}) : BatchActionQueue();
        AddressBookTool::abSave();
        if (processGroupBatchArray(groups, tickettypes::generic, kUploadAfterGroups))
            return;
    }
    // Every accepted contact upload that does not return above fetches the groups again before
    // deciding, so memberships are mapped with the groups' current Google identifiers.
    refetchAllGroups(kUploadAfterGroups);
}

void GoogleContactTool::uploadAfterGroups()
{
    // Works on a copy, so the calls below read the pending upload as it stood when this step
    // began.
    const PendingUpload pending = m_pendingUpload;
    QList<PersonPtr> records;
    QSet<QString> seen;
    // An empty context means a group upload. Members are queued only when the other button was
    // chosen, each person once across all the groups, and only direct members.
    if (pending.context.isEmpty()) {
        if (pending.withMembers) {
            for (const GroupPtr &group : pending.groups)
                appendOnce(records, seen, group->members());
        }
    } else if (pending.context == uploadcontexts::companies) {
        // Companies and people are read again at this point, not taken from when the sheet was
        // shown.
        records = AddressBookTool::allCompanies();
    } else if (pending.context == uploadcontexts::people) {
        records = AddressBookTool::allPeople();
    } else if (pending.context == uploadcontexts::googleContacts) {
        records = pending.tempContacts;
    } else if (pending.context == uploadcontexts::abGroup) {
        // The group and the recursion option are both read again here, so they match the current
        // book and settings.
        records = uploadMembersOfGroup(AddressBookTool::groupByName(
            UserDefaults::standard().stringForKey(googlekeys::currentUploadGroupName)));
    }
    // A built queue can still be empty, and that takes the same path as having no records.
    const BatchActionQueue queue =
        records.isEmpty() ? BatchActionQueue() : buildBatchArrayForABContactArray(records);
    if (!queue.empty()) {
        // The queue is recorded as the current one before it is processed.
        setCurrentContactBatchArray(queue);
        processContactBatchArray(queue, tickettypes::generic);
        return;
    }
    if (m_uiDelegate)
        m_uiDelegate->closeUserInfo();
    // With nothing to send, a group upload still saves the book, while contact uploads only report
    // that nothing needed updating.
    if (pending.context.isEmpty()) {
        doSaveAB();
        return;
    }
    // Every context other than companies, including Google contacts and a book group, gets the
    // people wording.
    showNotice(pending.context == uploadcontexts::companies ? uploadtexts::companiesUpToDate
                                                            : uploadtexts::peopleUpToDate,
               uploadtexts::noUpdatesNow);
}
