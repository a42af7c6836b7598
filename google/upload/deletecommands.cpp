// The bulk delete commands: a confirmation sheet, then batch feeds of delete entries, then a fetch
// of what Google holds now. Nothing here reads or writes the address book beyond finding the
// candidates.
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "foundation/log.h"
#include "google/batch/batchfeeds.h"
#include "google/batch/batchkeys.h"
#include "google/batch/ticketset.h"
#include "google/edits/batchoutcome.h"
#include "google/edits/edittexts.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooltexts.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "google/lookups/contactlookups.h"
#include "google/upload/deletecandidates.h"
#include "google/upload/deletecommandtexts.h"
#include "google/upload/uploadkeys.h"
#include "platform/addressbook/group.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/entries/gdatafeedcontact.h"
#include "platform/gdata/entries/gdatafeedcontactgroup.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/ui/beep.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QPointer>
#include <QSet>

namespace {

using batchfeeds::batchURLOf;
using batchfeeds::deleteFeeds;
// The return code of the second button. Every delete sheet here lists Cancel first and the delete
// button second, so only this code goes on to delete.
constexpr int kDeleteButton = kAlertSecondButtonReturn;

// Batch identifiers count on for the life of the program: one counter for the list commands, one
// for the delete-all commands.
unsigned listBatchCounter = 0;
unsigned allBatchCounter = 0;

void showNotice(const QString &title, const QString &text)
{
    // An informational sheet on the active window with one OK button; its completion handler does
    // nothing, so the caller goes on without waiting.
    Prompter::current().beginSheet(
        Prompt{title, text, {googletexts::okButton}, Prompt::Style::Informational},
        QApplication::activeWindow(), [](int) {});
}

QString titleOf(const GDataEntryPtr &entry)
{
    // An untitled entry gives an empty string, used in progress messages and as the fallback name
    // of a result.
    return entry->title().value_or(QString());
}

template <class Entry>
std::vector<GDataEntryPtr> asEntries(const std::vector<std::shared_ptr<Entry>> &typed)
{
    // Each typed shared pointer is upcast to the base entry pointer, so contacts and groups can
    // take the same delete path.
    return std::vector<GDataEntryPtr>(typed.cbegin(), typed.cend());
}

// The groups of the user's own: Google refuses to delete a system group (My Contacts, Friends,
// Family, Coworkers), so those are neither counted nor sent.
std::vector<GDataEntryPtr> userGroups(const GoogleContactLists &lists)
{
    std::vector<GDataEntryPtr> groups;
    for (const GDataEntryContactGroupPtr &group : lists.groups()) {
        if (!group->systemGroup())
            groups.push_back(group);
    }
    return groups;
}

std::vector<GDataEntryPtr> heldEntries(const GoogleContactLists &lists, const QString &context)
{
    // Any context other than contacts is taken as groups, so an unknown context yields the user
    // groups.
    return context == deletecontexts::contacts ? asEntries(lists.contacts()) : userGroups(lists);
}

template <class Entries> QSet<QString> identifiersOf(const Entries &entries)
{
    // Duplicates collapse, so each identifier is held once.
    QSet<QString> identifiers;
    for (const auto &entry : entries)
        identifiers.insert(entry->identifier());
    return identifiers;
}

// The chosen entries as the current ones hold them: one gone meanwhile, or (for a list
// command's candidates) one that no longer meets the command's rule, is left out, and the others
// carry their latest version, the one a delete is conditional on.
template <class Current>
std::vector<GDataEntryPtr> currentOf(const QSet<QString> &chosen, const Current &current)
{
    // The order follows current, not chosen, and an identifier in chosen that current lacks gives
    // nothing: chosen {a, b} against current [b, c] gives [b].
    std::vector<GDataEntryPtr> kept;
    for (const auto &entry : current) {
        if (chosen.contains(entry->identifier()))
            kept.push_back(entry);
    }
    return kept;
}

// The contacts the user was asked about that are still held and not sent: changed so that they
// no longer met the rule, before the counts or after them. By the names they have now.
QStringList leftAloneOf(const QSet<QString> &asked, const std::vector<GDataEntryPtr> &sent,
                        const std::vector<GDataEntryContactPtr> &held)
{
    // Starts from the identifiers asked about and removes each one being sent; what remains is
    // matched against the held contacts, so one already gone from the lists is not named.
    QSet<QString> identifiers = asked;
    for (const GDataEntryPtr &entry : sent)
        identifiers.remove(entry->identifier());
    QStringList names;
    for (const GDataEntryContactPtr &contact : held) {
        if (identifiers.contains(contact->identifier()))
            names << tolvane::entryDisplayName(*contact);
    }
    return names;
}

// Google refuses a delete whose version is no longer the entry's (412; 409 where it answers a
// version conflict so): another client changed it after it was checked.
bool changedMeanwhile(const GDataEntryBase &result)
{
    const std::optional<GDataBatchStatus> status = result.batchStatus();
    // A result without a batch status never counts as changed meanwhile.
    return status && (status->code == 412 || status->code == 409);
}

void showLeftAlone(const QStringList &names)
{
    // With nothing to report there is no log line and no sheet.
    if (names.isEmpty())
        return;
    // The names are joined with a comma and a space into the text's single placeholder, and that
    // text is both logged and shown.
    const QString text = deletetexts::leftAloneText.arg(names.join(QStringLiteral(", ")));
    tlog::write(text);
    showNotice(deletetexts::leftAloneTitle, text);
}

// The names of the entries sent, by identifier: the answer to a delete does not carry them.
QHash<QString, QString> namesOf(const std::vector<GDataEntryPtr> &entries)
{
    QHash<QString, QString> names;
    for (const GDataEntryPtr &entry : entries) {
        // Only contact and group entries get a name here; for any other type the caller falls back
        // to the result's own title.
        if (const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry))
            names.insert(contact->identifier(), tolvane::entryDisplayName(*contact));
        else if (const auto group = std::dynamic_pointer_cast<GDataEntryContactGroup>(entry))
            names.insert(group->identifier(), tolvane::entryDisplayName(*group));
    }
    return names;
}

// The first refusal among the results, as the error the window shows a failed process by.
GDataError refusalOf(const std::vector<GDataEntryPtr> &results)
{
    for (const GDataEntryPtr &result : results) {
        // Only refused results are considered, and the first one decides the error; later refusals
        // are not looked at.
        if (!BatchOutcome::wasRefused(*result))
            continue;
        // Starts as a generic HTTP-domain error, so a refusal without a status still yields an
        // error; a batch status then supplies its code and reason.
        GDataError error{kGDataErrorOther, QString::fromLatin1(kGDataErrorDomainHTTP), {}, {}};
        if (const std::optional<GDataBatchStatus> status = result->batchStatus()) {
            error.code = int(status->code);
            error.description = status->reason;
        }
        // An interruption's description replaces the status reason, because it is set last.
        if (const std::optional<GDataBatchInterrupted> interrupted = result->batchInterrupted())
            error.description = interrupted->description();
        return error;
    }
    // With no refusal a default-constructed error is returned.
    return {};
}

} // namespace

// doomed is called once up front and again each time the delegate runs counting, and each call
// replaces the shared set, so send gets the identifiers of the latest count. Without a UI
// delegate, send runs at once with the first count.
void GoogleContactTool::confirmDeletes(const std::function<std::vector<GDataEntryPtr>()> &doomed,
                                       const std::function<void(const QSet<QString> &)> &send)
{
    // At most what the user was last shown goes: the entries of the engine's question, or those
    // the window counted once it fetched them anew.
    const auto counted = std::make_shared<QSet<QString>>(identifiersOf(doomed()));
    // The set is shared through a pointer, so a count made through the delegate is seen by
    // guarded, which holds the same set.
    const auto counting = [doomed, counted] {
        const std::vector<GDataEntryPtr> entries = doomed();
        *counted = identifiersOf(entries);
        return entries;
    };
    QPointer<GoogleContactTool> tool(this);
    // The QPointer becomes null if the tool is destroyed while the delegate waits, and send is
    // then never called.
    const auto guarded = [tool, send, counted] {
        if (tool)
            send(*counted);
    };
    if (m_uiDelegate)
        m_uiDelegate->confirmGoogleDeletes(counting, guarded);
    else
        guarded();
}

// The candidates, their rule and the status text are stored on the tool for deleteSheetDidEnd and
// sendCandidateDeletes, so a sheet begun before an earlier one ends replaces them.
void GoogleContactTool::beginDeleteSheet(const QList<GDataEntryContactPtr> &candidates,
                                         const DeleteRule &rule, const QString &title,
                                         const QString &deleteButton, const QString &statusMsg)
{
    m_deleteCandidates = candidates;
    m_deleteRule = rule;
    m_deleteStatusMsg = statusMsg;
    QPointer<GoogleContactTool> tool(this);
    Prompter::current().beginSheet(
        Prompt{title, deletetexts::cannotBeUndone, {deletetexts::cancelButton, deleteButton}},
        QApplication::activeWindow(), [tool](int returnCode) {
            if (tool)
                tool->deleteSheetDidEnd(returnCode);
        });
}

// Each list command builds its rule as a callable and runs it once to count and to show. The rule
// is then kept so the candidates can be checked again against the lists at confirmation and at
// sending.
void GoogleContactTool::deleteAllGoogleEmailOnlyContacts()
{
    const DeleteRule rule = [this] {
        return deletecandidates::noNameContacts(m_lists);
    };
    const QList<GDataEntryContactPtr> candidates = rule();
    if (candidates.isEmpty()) {
        showNotice(deletetexts::noNameNoneTitle, deletetexts::noNameNone);
        return;
    }
    beginDeleteSheet(candidates, rule, deletetexts::noNameTitle.arg(candidates.size()),
                     deletetexts::deleteContactsButton, deletetexts::deletingContacts);
}

void GoogleContactTool::deleteAllGoogleNoGroupContacts()
{
    const DeleteRule rule = [this] {
        // The protocol is read each time the rule runs rather than captured, so a later run uses
        // the service's protocol at that time.
        return deletecandidates::noGroupContacts(m_lists, contactService()->protocol());
    };
    const QList<GDataEntryContactPtr> candidates = rule();
    if (candidates.isEmpty()) {
        showNotice(deletetexts::nothingSelected, deletetexts::noGroupNone);
        return;
    }
    beginDeleteSheet(candidates, rule, deletetexts::noGroupTitle.arg(candidates.size()),
                     deletetexts::deleteContactsButton, deletetexts::deletingContacts);
}

void GoogleContactTool::deleteGoogleMembersOfGroupWithName(const QString &title)
{
    // A title that no group or several groups have ends the command silently, with no notice.
    const std::optional<QString> group = deletecandidates::groupIdentifierWithTitle(m_lists, title);
    if (!group)
        return;
    // The members of the group the user was asked about, whatever its title becomes.
    const DeleteRule rule = [this, group = *group] {
        return contactlookups::membersOfGroupID(m_lists, group);
    };
    const QList<GDataEntryContactPtr> candidates = rule();
    if (candidates.isEmpty()) {
        showNotice(deletetexts::nothingSelected, deletetexts::groupMembersNone);
        return;
    }
    // Unlike the other commands, this sheet's title shows the group's title, not a count.
    beginDeleteSheet(candidates, rule, deletetexts::groupMembersTitle.arg(title),
                     deletetexts::deleteAllPeopleButton, deletetexts::deletingContacts);
}

// The Google contacts of the book's records as the book and the lists are when asked.
GoogleContactTool::DeleteRule
GoogleContactTool::contactsOfRecordsRule(const std::function<QList<PersonPtr>()> &records)
{
    // The records and the never-move-Me option are read each time the rule runs, so a change to
    // the book or to that setting between the question and the sending changes the candidates.
    return [this, records] {
        return deletecandidates::contactsOfABRecords(
            m_lists, records(),
            UserDefaults::standard().boolForKey(googlekeys::gmUpdateNeverMoveMeCard));
    };
}

void GoogleContactTool::deleteGoogleMembersOfABGroupWithName(const QString &name)
{
    // A group missing from the book when the rule runs gives no records, and so no candidates.
    const DeleteRule rule = contactsOfRecordsRule([name] {
        const GroupPtr group = AddressBookTool::groupByName(name);
        return group ? group->members() : QList<PersonPtr>();
    });
    const QList<GDataEntryContactPtr> candidates = rule();
    if (candidates.isEmpty()) {
        showNotice(deletetexts::nothingSelected, deletetexts::abGroupMembersNone.arg(name));
        return;
    }
    beginDeleteSheet(candidates, rule,
                     deletetexts::abGroupMembersTitle.arg(candidates.size()).arg(name),
                     deletetexts::deleteContactsButton, deletetexts::deletingContacts);
}

void GoogleContactTool::deleteAllABPeople()
{
    const DeleteRule rule = contactsOfRecordsRule(&AddressBookTool::allPeople);
    const QList<GDataEntryContactPtr> candidates = rule();
    if (candidates.isEmpty()) {
        showNotice(deletetexts::nothingSelected, deletetexts::abPeopleNone);
        return;
    }
    beginDeleteSheet(candidates, rule, deletetexts::abPeopleTitle,
                     deletetexts::deleteAllPeopleButton, deletetexts::deletingPeople);
}

void GoogleContactTool::deleteAllABCompanies()
{
    const DeleteRule rule = contactsOfRecordsRule(&AddressBookTool::allCompanies);
    const QList<GDataEntryContactPtr> candidates = rule();
    if (candidates.isEmpty()) {
        showNotice(deletetexts::nothingSelected, deletetexts::abCompaniesNone);
        return;
    }
    beginDeleteSheet(candidates, rule, deletetexts::abCompaniesTitle,
                     deletetexts::deleteAllCompaniesButton, deletetexts::deletingCompanies);
}

// The entries offered are the stored candidates narrowed to those the rule still yields, in their
// current versions, so a confirmation never adds a contact the user was not asked about.
void GoogleContactTool::deleteSheetDidEnd(int returnCode)
{
    if (returnCode != kDeleteButton)
        return;
    confirmDeletes([this] { return currentOf(identifiersOf(m_deleteCandidates), m_deleteRule()); },
                   [this](const QSet<QString> &counted) { sendCandidateDeletes(counted); });
}

void GoogleContactTool::sendCandidateDeletes(const QSet<QString> &counted)
{
    // Without a batch URL on the contact feed nothing is sent and a beep sounds, and the flags
    // below are left as they were.
    const QUrl batchURL = batchURLOf(m_contactFeed);
    if (batchURL.isEmpty()) {
        beep::beep();
        return;
    }
    UserDefaults &ud = UserDefaults::standard();
    // Marked incomplete and waiting before sending; deleteBatchesAnswered sets both back once the
    // batches are answered.
    ud.setBool(false, googlekeys::deleteGoogleContactsComplete);
    ud.setBool(true, googlekeys::waitingOnGoogle);
    // The rule runs once more at send time, and the counted identifiers are narrowed to what it
    // yields now, so a contact changed after the count so that it fails the rule is not sent.
    const std::vector<GDataEntryPtr> entries = currentOf(counted, m_deleteRule());
    // Candidates from the sheet that are not being sent are named now, before anything goes out.
    showLeftAlone(leftAloneOf(identifiersOf(m_deleteCandidates), entries, m_lists.contacts()));
    if (m_uiDelegate)
        m_uiDelegate->openUserInfoWithMessage(deletetexts::incoming, int(entries.size()));
    // deleteFeeds turns the entries into contact feeds of delete entries, with batch identifiers
    // from the list commands' counter, and reports each entry to the callback, which shows the
    // status text followed by the entry's title.
    const std::vector<GDataFeedPtr> feeds = deleteFeeds(
        entries, listBatchCounter, &GDataFeedContact::contactFeed,
        [this](const GDataEntryPtr &entry) {
            setProgressMessage(QStringLiteral("%1 %2").arg(m_deleteStatusMsg, titleOf(entry)));
        });
    TicketSet::sendBatchFeeds(*contactService(), this, batchURL, feeds,
                              [this, names = namesOf(entries)](TicketSet &set) {
                                  deleteBatchesAnswered(deletecontexts::candidates, names, set);
                              });
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(deletetexts::waitingOnGoogle);
}

// The count shown is every contact the lists hold at this moment; the entries are read again at
// confirmation and at sending.
void GoogleContactTool::deleteAllGoogleContacts()
{
    QPointer<GoogleContactTool> tool(this);
    Prompter::current().beginSheet(
        Prompt{deletetexts::allContactsTitle.arg(m_lists.contacts().size()),
               deletetexts::cannotBeUndone,
               {deletetexts::cancelButton, deletetexts::deleteButton}},
        QApplication::activeWindow(), [tool](int returnCode) {
            if (tool)
                tool->deleteAllSheetDidEnd(returnCode, deletecontexts::contacts);
        });
}

void GoogleContactTool::deleteAllGoogleGroups()
{
    QPointer<GoogleContactTool> tool(this);
    // Only user groups are counted, the same set heldEntries gives for the groups context.
    Prompter::current().beginSheet(
        Prompt{deletetexts::allGroupsTitle.arg(userGroups(m_lists).size()),
               deletetexts::cannotBeUndone,
               {deletetexts::cancelButton, deletetexts::deleteButton}},
        QApplication::activeWindow(), [tool](int returnCode) {
            if (tool)
                tool->deleteAllSheetDidEnd(returnCode, deletecontexts::groups);
        });
}

void GoogleContactTool::deleteAllSheetDidEnd(int returnCode, const QString &context)
{
    if (returnCode != kDeleteButton)
        return;
    // Both the recount and the send read the lists by context at that moment instead of using a
    // stored candidate list.
    confirmDeletes(
        [this, context] { return heldEntries(m_lists, context); },
        [this, context](const QSet<QString> &counted) { sendAllDeletes(context, counted); });
}

void GoogleContactTool::sendAllDeletes(const QString &context, const QSet<QString> &counted)
{
    // Marked incomplete first; when no entries remain it is marked complete at once and nothing is
    // sent.
    UserDefaults::standard().setBool(false, googlekeys::gmDeleteAllActionsComplete);
    const bool contacts = context == deletecontexts::contacts;
    // One made since the count was not counted, and stays.
    const std::vector<GDataEntryPtr> entries = currentOf(counted, heldEntries(m_lists, context));
    if (entries.empty()) {
        UserDefaults::standard().setBool(true, googlekeys::gmDeleteAllActionsComplete);
        return;
    }
    if (m_uiDelegate)
        m_uiDelegate->openUserInfoWithMessage(contacts ? deletetexts::deletingAllContacts
                                                       : deletetexts::deletingAllGroups,
                                              int(entries.size()));
    const QUrl batchURL = batchURLOf(contacts ? m_contactFeed : m_groupFeed);
    if (batchURL.isEmpty()) {
        beep::beep();
        return;
    }
    // The feed factory follows the context, so group deletes go into group feeds and contact
    // deletes into contact feeds.
    const std::function<GDataFeedPtr()> makeFeed =
        contacts ? std::function<GDataFeedPtr()>(&GDataFeedContact::contactFeed)
                 : std::function<GDataFeedPtr()>(&GDataFeedContactGroup::contactGroupFeed);
    const std::vector<GDataFeedPtr> feeds =
        deleteFeeds(entries, allBatchCounter, makeFeed, [this](const GDataEntryPtr &entry) {
            setProgressMessage(deletetexts::sendingDelete.arg(titleOf(entry)));
        });
    // The context is passed on, so the answer fetches groups or contacts again to match.
    TicketSet::sendBatchFeeds(*contactService(), this, batchURL, feeds,
                              [this, context, names = namesOf(entries)](TicketSet &set) {
                                  deleteBatchesAnswered(context, names, set);
                              });
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(deletetexts::waitingOnGoogle);
}

void GoogleContactTool::deleteBatchesAnswered(const QString &context,
                                              const QHash<QString, QString> &names,
                                              const TicketSet &set)
{
    UserDefaults &ud = UserDefaults::standard();
    // The candidates context means a list command; any other context is a delete-all, which has
    // its own completion flag.
    const bool list = context == deletecontexts::candidates;
    ud.setBool(true, list ? googlekeys::deleteGoogleContactsComplete
                          : googlekeys::gmDeleteAllActionsComplete);
    ud.setBool(false, googlekeys::waitingOnGoogle);
    // Google's statuses and batch identifiers are kept for the record; the person reads of the
    // contacts and groups.
    m_lastBatchReport = buildProcessReportUsingResults(set.results(), set.lastStatusCode(), true);
    // Whatever part of the deletes went through has changed Google: the local copy is fetched
    // again even when a batch failed, so no deleted entry is offered for deleting again.
    if (context == deletecontexts::groups)
        fetchAllGroupsWithUIRefresh(true, false);
    else
        fetchAllContactsWithUIRefresh(true);
    // A contact changed after it was checked stays, as one changed before would have: Google
    // answered for it, and nothing failed.
    QStringList changed;
    BatchOutcome outcome;
    for (const GDataEntryPtr &result : set.results()) {
        // A result whose identifier is not among the names sent is named by its own title.
        const QString name = names.value(result->identifier(), titleOf(result));
        if (changedMeanwhile(*result))
            changed << name;
        else
            outcome.add(*result, name);
    }
    showLeftAlone(changed);
    if (!m_uiDelegate)
        return;
    // A failure of a whole batch comes before a refusal inside the results, and only the first
    // failure is shown.
    std::optional<GDataError> error;
    if (!set.failures().empty())
        error = set.failures().front().error;
    else if (outcome.anyRefused())
        error = refusalOf(set.results());
    // No error and nothing taken means every result was either changed meanwhile or otherwise not
    // taken.
    if (!error && !outcome.anyTaken()) {
        // Nothing was deleted, so no process succeeded.
        m_uiDelegate->closeUserInfo();
        if (changed.isEmpty())
            showNotice(edittexts::nothingChangedTitle, deletetexts::nothingDeleted);
        return;
    }
    // A failed delete-all has its own process name, and so does each delete-all context; a list
    // command keeps the default name, with or without an error.
    QString process = deletetexts::deleteContactsProcess;
    if (!list && error)
        process = deletetexts::deleteAllFailedProcess;
    else if (context == deletecontexts::contacts)
        process = deletetexts::deleteAllContactsProcess;
    else if (context == deletecontexts::groups)
        process = deletetexts::deleteAllGroupsProcess;
    // Refusals always set the subtitle; the list of taken entries is shown only when nothing
    // failed and the user asked for process reports.
    QString subtitle;
    if (outcome.anyRefused())
        subtitle = outcome.refusedText();
    else if (!error && ud.boolForKey(batchkeys::showGoogleProcessReports))
        subtitle = outcome.takenText();
    m_uiDelegate->cleanupGUIforProcess(process, subtitle, error);
}

// As in groupIdentifierWithTitle, a title that no group or several groups share does nothing. An
// untitled group never matches, because an empty optional compares unequal to any string.
void GoogleContactTool::deleteGroupWithName(const QString &title)
{
    GDataEntryContactGroupPtr found;
    int matches = 0;
    for (const GDataEntryContactGroupPtr &group : m_lists.groups()) {
        if (group->title() == title) {
            found = group;
            ++matches;
        }
    }
    if (matches != 1)
        return;
    // The group is confirmed by identifier, and both the count and the send look it up again in
    // the current groups, so a group gone meanwhile is not deleted.
    const QSet<QString> confirmed{found->identifier()};
    confirmDeletes([this, confirmed] { return currentOf(confirmed, m_lists.groups()); },
                   [this](const QSet<QString> &counted) {
                       // Each group is deleted with its own request, not through a batch feed.
                       for (const GDataEntryPtr &group : currentOf(counted, m_lists.groups()))
                           deleteGroup(std::static_pointer_cast<GDataEntryContactGroup>(group));
                   });
}

void GoogleContactTool::deleteGroup(const GDataEntryContactGroupPtr &group)
{
    // A null group does nothing.
    if (!group)
        return;
    contactService()->deleteEntry(
        *group, this,
        [this](const GDataServiceTicketPtr &, const GDataEntryPtr &) {
            QPointer<GoogleContactTool> tool(this);
            Prompter::current().beginSheet(Prompt{deletetexts::groupDeleted,
                                                  deletetexts::groupDeletedText,
                                                  {googletexts::okButton},
                                                  Prompt::Style::Informational},
                                           QApplication::activeWindow(), [tool](int) {
                                               if (tool && tool->uiDelegate())
                                                   tool->uiDelegate()->performSelector(
                                                       QStringLiteral("manageSafari"));
                                           });
            // After a successful delete the groups are fetched again, while the notice sheet is
            // shown.
            fetchAllGroupsWithUIRefresh(true, false);
        },
        [](const GDataServiceTicketPtr &, const GDataError &error) {
            // On failure the sheet shows the error's description and its user info, and nothing is
            // fetched again.
            Prompter::current().beginSheet(
                Prompt{deletetexts::groupDeleteFailed,
                       deletetexts::groupDeleteFailedText.arg(error.description,
                                                              tlog::describe(error.userInfo)),
                       {googletexts::okButton}},
                QApplication::activeWindow(), [](int) {});
        });
}
