// Judging the answers of a batch send, writing the created links back and choosing the next step.
#include "addressbook/fields/personnames.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "foundation/log.h"
#include "google/batch/batchfailuretexts.h"
#include "google/batch/batchkeys.h"
#include "google/batch/batchwriteback.h"
#include "google/batch/contactanswers.h"
#include "google/batch/ticketset.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooldatadelegate.h"
#include "google/engine/googlecontacttooltexts.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/samesecondwrites.h"
#include "google/lookups/contactlookups.h"
#include "google/upload/fieldprints.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/ui/prompter.h"

#include <QApplication>

#include <utility>

namespace {

const QString kClass = QStringLiteral("GoogleContactTool");
// Status code of a result whose entry Google created; only such results get links written back,
// because updated or deleted entries already had theirs.
constexpr unsigned kCreated = 201;

// How one ticket type judges its results.
struct Judging
{
    bool contactRules; // every code up to 399 succeeds; a missing status is an error
};

// Collects one judging pass: success lines, error lines and the number of errors, which decides
// whether the error report is logged.
struct Reports
{
    QString report;
    QString errors;
    int errorCount = 0;
};

// Adds one result's line; answers whether the result counts as a success.
bool judge(const GDataEntryBase &entry, const QString &name, bool contactRules, bool genericLines,
           Reports &reports)
{
    // A missing batch identifier becomes an empty string; it only appears in the group-style lines
    // below.
    const std::optional<GDataBatchStatus> status = entry.batchStatus();
    const QString batchID = entry.batchID().value_or(QString());
    // An interruption is checked before the status and never counts as a success. Under contact
    // rules it is an error. Otherwise it only adds a report line and leaves errorCount alone, so a
    // group or generic send with interrupted entries is not counted as failing.
    if (const std::optional<GDataBatchInterrupted> interrupted = entry.batchInterrupted()) {
        const QString description = interrupted->description();
        if (contactRules) {
            reports.errors += QStringLiteral("%1: interrupted: %2\n").arg(name, description);
            ++reports.errorCount;
        } else if (genericLines) {
            reports.report += QStringLiteral("%1: interrupted: %2\n").arg(name, description);
        } else {
            // Group lines are keyed by batch identifier; with no status the code shows as 0 and
            // the reason as empty.
            reports.report += QStringLiteral("%1: %2 %3  (%4)\n")
                                  .arg(batchID)
                                  .arg(status ? int(status->code) : 0)
                                  .arg(status ? status->reason : QString(), description);
        }
        return false;
    }
    // A result without a status is counted as an error only under contact rules; otherwise it is
    // just reported.
    if (!status) {
        if (contactRules) {
            reports.errors += QStringLiteral("%1: no status returned\n").arg(name);
            ++reports.errorCount;
        } else {
            reports.report +=
                QStringLiteral("%1: no status returned\n").arg(genericLines ? name : batchID);
        }
        return false;
    }
    const unsigned code = status->code;
    // Under contact rules, every code up to 399 succeeds, with the answer's etag on the line. For
    // example, 304 is a success, while 412 goes to the errors with the status's string value.
    if (contactRules) {
        if (code <= 399) {
            reports.report += QStringLiteral("%1: %2 - %3 -- %4\n")
                                  .arg(name)
                                  .arg(code)
                                  .arg(status->reason, entry.ETag().value_or(QString()));
            return true;
        }
        reports.errors += QStringLiteral("%1: %2 - %3 -- %4\n")
                              .arg(name)
                              .arg(code)
                              .arg(status->reason, status->stringValue);
        ++reports.errorCount;
        return false;
    }
    // Outside contact rules, only 2xx succeeds. A 3xx code such as 304 is neither success nor
    // error: its line is dropped from both reports. 400 and above counts as an error.
    const QString line = QStringLiteral("%1: %2 - %3 \n").arg(name).arg(code).arg(status->reason);
    if (code >= 200 && code <= 299) {
        reports.report += line;
        return true;
    }
    if (code >= 400) {
        reports.errors += line;
        ++reports.errorCount;
    }
    return false;
}

// Each failed ticket, meaning a whole feed that got no answer, adds one error line and one to the
// count, on top of any per-entry errors.
void addTicketFailures(const TicketSet &set, Reports &reports)
{
    for (const TicketSet::Failure &failure : set.failures()) {
        reports.errors += QStringLiteral("ticket failed: %1 (%2)\n")
                              .arg(failure.error.description)
                              .arg(failure.error.code);
        ++reports.errorCount;
    }
}

void setFlag(const QString &key, bool value)
{
    UserDefaults::standard().setBool(value, key);
}

// The text's %1 receives the error description. The sheet has a single OK button, and the chosen
// button is ignored.
void showGroupFailureSheet(const QString &title, const QString &text, const GDataError &error)
{
    Prompter::current().beginSheet(
        Prompt{title, text.arg(error.description), {googletexts::okButton}},
        QApplication::activeWindow(), [](int) {});
}

// The name the person knows a refused contact by: the held entry's title, else the answer's, else
// its identifier.
QString refusedContactName(const GoogleContactLists &lists, const GDataEntryBase &entry)
{
    // Prefers the contact as held in the lists, since a refused answer may carry little more than
    // its identifier.
    if (const GDataEntryContactPtr held = contactlookups::contactForID(lists, entry.identifier()))
        return tolvane::tolvaneTitle(*held);
    return entry.title().value_or(entry.identifier());
}

// With no matching person, the answer's title is used, or an empty name.
QString nameOf(const PersonPtr &person, const GDataEntryBase &entry)
{
    return person ? AddressBookTool::firstLastNameForPerson(person)
                  : entry.title().value_or(QString());
}

} // namespace

// Progress is the share of results so far among the queued actions; for example, 150 results of
// 300 actions shows 50%. The early return keeps an empty batch array from dividing by zero.
void GoogleContactTool::genericContactTicketEnded(const TicketSet &set)
{
    const qsizetype actions = qsizetype(m_currentContactBatchArray.size());
    if (actions == 0)
        return;
    const qsizetype percent = qsizetype(set.results().size()) * 100 / actions;
    setProgressMessage(QStringLiteral("Google responses ~ %1% complete").arg(percent));
}

// Judging resumes at answers.judged. It runs after each ticket and again from the final callback,
// and each result is still judged exactly once; the lines and counts are appended to answers for
// the final report.
void GoogleContactTool::judgeContactAnswers(ContactAnswers &answers, const TicketSet &set)
{
    const bool generic = answers.ticketType == tickettypes::generic;
    Reports reports;
    AddressBook *book = AddressBook::shared();
    const QDateTime now = QDateTime::currentDateTime();
    // Each answer reads the same link property names and extended property name again.
    const PreferenceReadScope samePreferences;
    const std::vector<GDataEntryPtr> &results = set.results();
    for (; answers.judged < results.size(); ++answers.judged) {
        const GDataEntryPtr &entry = results[answers.judged];
        PersonPtr person;
        QString name;
        if (generic) {
            // In a generic send, the batch identifier is the person's unique identifier, and the
            // progress shows the organisation for a company, else first and last name.
            person = book->personForUniqueId(entry->batchID().value_or(QString()));
            name = nameOf(person, *entry);
            if (person && AddressBookTool::personIsCompany(person))
                setProgressMessage(
                    QStringLiteral("Processing  ...  %1")
                        .arg(person->valueForProperty(kABOrganizationProperty).toString()));
            else
                setProgressMessage(
                    QStringLiteral("Processing... %1 %2")
                        .arg(person ? person->valueForProperty(kABFirstNameProperty).toString()
                                    : QString(),
                             person ? person->valueForProperty(kABLastNameProperty).toString()
                                    : QString()));
        } else {
            // Elsewhere the person is found through the contact's own record link, and the name is
            // the contact's title.
            const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry);
            if (contact) {
                person = book->personForUniqueId(tolvane::tolvaneABID(*contact));
                name = tolvane::tolvaneTitle(*contact);
            }
            // A failed entry comes back without the contact's elements; its batch identifier,
            // the record's unique identifier, still names whom the failure concerns.
            if (!person && !entry->batchID().value_or(QString()).isEmpty()) {
                person = book->personForUniqueId(*entry->batchID());
                if (person)
                    name = AddressBookTool::firstLastNameForPerson(person);
            }
            setProgressMessage(QStringLiteral("Processing... %1").arg(name));
        }
        // Generic answers take the generic line format but not contact rules, so their interrupted
        // or status-less entries are never counted as errors. All other contact answers take
        // contact rules.
        const bool success = judge(*entry, name, !generic, generic, reports);
        // A person is only known when the answer names one; results of removals usually find none
        // and write nothing back.
        if (success && person) {
            samesecondwrites::noteTaken(person->uniqueId());
            // Saved with the links below: a push after a crash or a failed batch knows what
            // Google already has and sends it no more.
            if (const auto built = answers.builtVersions.constFind(person->uniqueId());
                built != answers.builtVersions.cend())
                batchwriteback::writeConfirmedVersion(person, *built);
            // Both sides as they now stand in step: the person as the write was built from it,
            // the contact as Google answered with it.
            const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry);
            // Field prints are confirmed only when this send built both prints and lists for the
            // person, which happens for adds and updates alone.
            const auto prints = answers.builtPrints.constFind(person->uniqueId());
            const auto lists = answers.builtLists.constFind(person->uniqueId());
            if (contact && prints != answers.builtPrints.cend() &&
                lists != answers.builtLists.cend())
                fieldprints::writeConfirmed(person, *prints, *lists, *contact);
        }
        // Links are written only for created entries.
        if (success && entry->batchStatus()->code == kCreated)
            batchwriteback::writeContactLinks(person, *entry, !generic, now);
    }
    answers.reportLines += reports.report;
    answers.errorLines += reports.errors;
    answers.errorCount += reports.errorCount;
}

void GoogleContactTool::batchContactsAnswered(const QString &ticketType, TicketSet &set)
{
    // Starts from fresh answers: no built versions, prints or lists are held, so only judging and
    // link writing take place.
    ContactAnswers answers(ticketType);
    contactSendAnswered(answers, set);
}

// Final step of a contact send. It marks the ticket type's job complete, judges any results the
// per-ticket callback missed, then builds the report headers, saves the book, informs the data
// delegate and either handles the failure or refetches.
void GoogleContactTool::contactSendAnswered(ContactAnswers &answers, TicketSet &set)
{
    const QString &ticketType = answers.ticketType;
    const bool generic = ticketType == tickettypes::generic;
    if (ticketType == tickettypes::simple) {
        setFlag(batchkeys::gmSimpleABContactActionsComplete, true);
    } else if (ticketType == tickettypes::advanced) {
        setFlag(batchkeys::gmAdvancedABContactActionsComplete, true);
        setProgressMessage(QStringLiteral("Processing Google responses..."));
    } else {
        setFlag(batchkeys::updateABContactActionsComplete, true);
    }
    // Judging comes first; the headers below are assigned afresh, so they stand before the judged
    // lines.
    judgeContactAnswers(answers, set);
    Reports reports;
    if (generic) {
        // A generic report has no error header, so its error text is empty unless something
        // failed.
        reports.report = QStringLiteral("ticket http status:%1\n\n").arg(set.lastStatusCode());
    } else {
        reports.report = QStringLiteral("\nTicket Report \nEntry Count: %1\nhttp status:%2\n\n")
                             .arg(set.results().size())
                             .arg(set.lastStatusCode());
        reports.errors = QStringLiteral("\nTicket ERROR Report\n");
    }
    reports.report += answers.reportLines;
    reports.errors += answers.errorLines;
    reports.errorCount = answers.errorCount;
    // Whole-ticket failures follow the per-entry lines in the error report and add to the same
    // count.
    addTicketFailures(set, reports);
    // The written links are saved at once: links lost to a crash would duplicate the contacts at
    // the next upload.
    AddressBookTool::abSave();
    m_lastBatchReport = reports.report;
    m_lastBatchErrorReport = reports.errors;
    if (reports.errorCount > 0)
        tlog::value(kClass, QStringLiteral("batchContactsAnswered"), QStringLiteral("errorReport"),
                    reports.errors);
    // false tells the data delegate the answers concern contacts; the group path passes true.
    if (m_dataDelegate)
        m_dataDelegate->batchSendAnswered(false, set.results(), !set.failures().empty());
    // On any failed ticket, the follow-on refetch with doPicturesElseSmart is skipped;
    // contactBatchFailed refetches with no follow-on instead.
    if (!set.failures().empty()) {
        contactBatchFailed(ticketType, set);
        return;
    }
    // The wait is cleared here only for a generic send that fully succeeded; the failure path
    // clears it in contactBatchFailed.
    if (generic)
        m_treadWait.clear();
    refetchAllContacts(QStringLiteral("doPicturesElseSmart"));
}

void GoogleContactTool::googleUpdateAnswered(TicketSet &set)
{
    // Every result is told under one name: the edit concerns no address book record.
    const QString name = QStringLiteral("Google Transaction Report");
    Reports reports;
    reports.report = QStringLiteral("ticket http status:%1\n\n").arg(set.lastStatusCode());
    // Cleared first, so the list names only this send's refusals.
    m_refusedUpdates.clear();
    for (const GDataEntryPtr &entry : set.results()) {
        // The count before judging tells whether this result added an error. With generic line
        // rules, only codes of 400 and above raise it, so interrupted or status-less results are
        // not listed as refused.
        const int counted = reports.errorCount;
        judge(*entry, name, false, true, reports);
        if (reports.errorCount > counted)
            m_refusedUpdates << refusedContactName(m_lists, *entry);
    }
    addTicketFailures(set, reports);
    m_lastBatchReport = reports.report;
    m_lastBatchErrorReport = reports.errors;
    if (reports.errorCount > 0)
        tlog::value(kClass,
                    QStringLiteral("batchGenericGoogleUpdateContactTicket:finishedWithFeed:"),
                    QStringLiteral("errorReport"), reports.errors);
    m_treadWait.clear();
    // When a whole ticket failed, per-contact refusals are dropped: the failure is reported
    // through cleanupGUIforProcess with the first failed ticket's error.
    if (!set.failures().empty()) {
        m_refusedUpdates.clear();
        setFlag(batchkeys::updateABContactActionsComplete, true);
        if (m_uiDelegate) {
            m_uiDelegate->closeUserInfo();
            m_uiDelegate->cleanupGUIforProcess(QStringLiteral("Advanced Google Update"), QString(),
                                               set.failures().front().error);
        }
        // The held entries were changed before the send: the lists show Google's again.
        refetchAllContacts(QString());
        return;
    }
    // Success refetches with doSaveAB as the follow-on step.
    refetchAllContacts(QStringLiteral("doSaveAB"));
}

// Only the first failed ticket's error is shown. Simple sends are labelled Simple Google Update;
// advanced and generic both use Advanced Google Update. Only the generic path clears the wait and
// closes the info panel, and only advanced logs.
void GoogleContactTool::contactBatchFailed(const QString &ticketType, const TicketSet &set)
{
    const GDataError &error = set.failures().front().error;
    QString process = QStringLiteral("Advanced Google Update");
    if (ticketType == tickettypes::simple) {
        process = QStringLiteral("Simple Google Update");
    } else if (ticketType == tickettypes::advanced) {
        tlog::labelled(
            kClass, QStringLiteral("batchAdvancedABContactActionTicket:failedWithError:"),
            QStringLiteral("ERROR: batchAdvancedABGContactsActions failed"), error.description);
    } else {
        m_treadWait.clear();
        if (m_uiDelegate)
            m_uiDelegate->closeUserInfo();
    }
    if (m_uiDelegate)
        m_uiDelegate->cleanupGUIforProcess(process, QString(), error);
    // The other tickets' contacts were created: without them in the list, the next upload would
    // find their links stale and create them again.
    refetchAllContacts(QString());
}

// Group answers match groups by batch identifier. Adds and updates carry the group's unique
// identifier. Deletes carry the Google identifier, and batchAddGroupNamesArray uses "1", "2" and
// so on, so those find no group and are named by the answer's title.
void GoogleContactTool::batchGroupsAnswered(const QString &ticketType, const QString &postSelector,
                                            TicketSet &set,
                                            const QHash<QString, QDateTime> &builtVersions)
{
    const bool simple = ticketType == tickettypes::simple;
    const bool generic = ticketType == tickettypes::generic;
    if (simple) {
        setFlag(batchkeys::gmSimpleABGroupActionsComplete, true);
        setProgressMessage(QStringLiteral("Processing Google responses..."));
    } else if (generic) {
        setFlag(batchkeys::updateABGroupActionsComplete, true);
        setProgressMessage(QStringLiteral("Processing Google responses..."));
    } else {
        setProgressMessage(QStringLiteral("Processing Google Group responses..."));
    }
    Reports reports;
    reports.report = QStringLiteral("http status:%1\n\n").arg(set.lastStatusCode());
    AddressBook *book = AddressBook::shared();
    const QDateTime now = QDateTime::currentDateTime();
    for (const GDataEntryPtr &entry : set.results()) {
        const GroupPtr group = book->groupForUniqueId(entry->batchID().value_or(QString()));
        const QString name = group ? group->valueForProperty(kABGroupNameProperty).toString()
                                   : entry->title().value_or(QString());
        if (!simple)
            setProgressMessage(QStringLiteral("Processing Group... %1").arg(name));
        // Groups are judged without contact rules: only 2xx succeeds, and a 3xx result is neither
        // counted nor reported.
        const bool success = judge(*entry, name, false, generic, reports);
        // A confirmed version is written only when the group was found and this send recorded the
        // version it was built from.
        if (const auto built =
                group ? builtVersions.constFind(group->uniqueId()) : builtVersions.cend();
            success && built != builtVersions.cend())
            batchwriteback::writeConfirmedVersion(group, *built);
        if (success && entry->batchStatus()->code == kCreated)
            batchwriteback::writeGroupLinks(group, *entry, simple, now);
    }
    // A group refused, or left unanswered by an interrupted batch, is still without its link.
    for (const GroupPtr &group : std::exchange(m_groupsBeingAdded, {}))
        noteRefusedGroup(group);
    addTicketFailures(set, reports);
    // Links are saved before the delegate is told and before any refetch starts.
    AddressBookTool::abSave();
    m_lastBatchReport = reports.report;
    m_lastBatchErrorReport = reports.errors;
    if (reports.errorCount > 0)
        tlog::value(kClass, QStringLiteral("batchGroupsAnswered"), QStringLiteral("errorReport"),
                    reports.errors);
    if (m_dataDelegate)
        m_dataDelegate->batchSendAnswered(true, set.results(), !set.failures().empty());
    if (!set.failures().empty()) {
        groupBatchFailed(ticketType, set);
        return;
    }
    // Simple and advanced set m_useAdvanced in opposite ways. Simple replaces only a null
    // selector, while generic and advanced replace an empty one too. For example, QString("")
    // stays "" for simple, but becomes doSaveAB for generic.
    if (simple) {
        m_useAdvanced = false;
        tlog::value(kClass, QStringLiteral("batchSimpleABGroupActionTicket:finishedWithFeed:"),
                    QStringLiteral("reportStr"), reports.report);
        refetchAllGroups(postSelector.isNull() ? QStringLiteral("doContactsElseSmart")
                                               : postSelector);
    } else if (generic) {
        m_treadWait.clear();
        refetchAllGroups(postSelector.isEmpty() ? QStringLiteral("doSaveAB") : postSelector);
    } else {
        m_useAdvanced = true;
        refetchAllGroups(postSelector.isEmpty() ? QStringLiteral("doContactsElseSmart")
                                                : postSelector);
    }
}

// A group that already has its Google ID was not refused. Otherwise its unique identifier is
// recorded and its name is added as one line to the refusal text.
void GoogleContactTool::noteRefusedGroup(const GroupPtr &group)
{
    if (!group->valueForProperty(AddressBookTool::groupIDPropertyName()).toString().isEmpty())
        return;
    m_refusedGroupIDs.insert(group->uniqueId());
    m_groupRefusals += group->valueForProperty(kABGroupNameProperty).toString() + u'\n';
}

// The simple path always shows its sheet and closes the info panel. The advanced path shows its
// sheet only when Google alerts are enabled. Both clear waitingOnGoogle; the generic path does
// not.
void GoogleContactTool::groupBatchFailed(const QString &ticketType, const TicketSet &set)
{
    const GDataError &error = set.failures().front().error;
    UserDefaults &ud = UserDefaults::standard();
    if (ticketType == tickettypes::simple) {
        setFlag(batchkeys::gmSimpleABGroupActionsComplete, true);
        ud.setObject(false, googlekeys::waitingOnGoogle);
        tlog::labelled(kClass, QStringLiteral("batchSimpleABGroupActionTicket:failedWithError:"),
                       QStringLiteral("ERROR: batchSimpleABGroupActions failed"),
                       error.description);
        showGroupFailureSheet(batchfailuretexts::simpleGroupsFailed,
                              batchfailuretexts::simpleGroupsFailedText, error);
        if (m_uiDelegate)
            m_uiDelegate->closeUserInfo();
    } else if (ticketType == tickettypes::advanced) {
        ud.setObject(false, googlekeys::waitingOnGoogle);
        tlog::labelled(kClass, QStringLiteral("batchAdvancedABGroupActionTicket:failedWithError:"),
                       QStringLiteral("ERROR: batchAdvancedABGroupActions failed"),
                       error.description);
        if (ud.boolForKey(batchkeys::showGoogleAlerts))
            showGroupFailureSheet(batchfailuretexts::advancedGroupsFailed,
                                  batchfailuretexts::advancedGroupsFailedText, error);
    } else {
        // A group failure ends the group job, whatever the contacts do.
        setFlag(batchkeys::updateABGroupActionsComplete, true);
        m_treadWait.clear();
        if (m_uiDelegate) {
            m_uiDelegate->closeUserInfo();
            m_uiDelegate->cleanupGUIforProcess(QStringLiteral("Advanced Google Update"), QString(),
                                               error);
        }
    }
    // The groups the other tickets created must be in the list before the next upload looks.
    refetchAllGroups(QString());
}
