// The end of a browser edit batch: one report of every result, the outcome shown, and the lists
// fetched again whatever Google answered, so the held entries' changes that Google never took
// do not stay on show.
#include "google/batch/batchkeys.h"
#include "google/batch/ticketset.h"
#include "google/edits/batchoutcome.h"
#include "google/edits/edittexts.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooltexts.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "google/lookups/contactlookups.h"
#include "google/lookups/grouplookups.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/ui/prompter.h"

#include <QApplication>

namespace {

using Kind = GDataEntryBase::Kind;

void showSheet(const QString &title, const QString &text, Prompt::Style style)
{
    Prompter::current().beginSheet(Prompt{title, text, {googletexts::okButton}, style},
                                   QApplication::activeWindow(), [](int) {});
}

// The result's batch identifier, an interruption's description and the status code with its
// reason, then an empty line.
QString reportLines(const GDataEntryBase &entry)
{
    QString lines = entry.batchID().value_or(QString()) + u'\n';
    if (const std::optional<GDataBatchInterrupted> interrupted = entry.batchInterrupted())
        lines += interrupted->description() + u'\n';
    if (const std::optional<GDataBatchStatus> status = entry.batchStatus())
        lines += edittexts::reportEntryStatus.arg(status->code).arg(status->reason);
    return lines + u'\n';
}

// The name the user knows the entry by: the held entry's, which the answer to a delete does not
// carry, else the answer's own.
QString nameOf(const GoogleContactLists &lists, const GDataEntryBase &result)
{
    if (result.kind() == Kind::Contact) {
        if (const GDataEntryContactPtr held =
                contactlookups::contactForID(lists, result.identifier()))
            return tolvane::entryDisplayName(*held);
        if (const auto *answered = dynamic_cast<const GDataEntryContact *>(&result))
            return tolvane::entryDisplayName(*answered);
    } else {
        if (const GDataEntryContactGroupPtr held =
                grouplookups::groupForID(lists, result.identifier()))
            return tolvane::entryDisplayName(*held);
        if (const auto *answered = dynamic_cast<const GDataEntryContactGroup *>(&result))
            return tolvane::entryDisplayName(*answered);
    }
    return result.title().value_or(result.identifier());
}

} // namespace

void GoogleContactTool::browserBatchAnswered(const TicketSet &set)
{
    QString report = edittexts::reportStatus.arg(set.lastStatusCode());
    // What the user reads names the contacts and groups, what Google took and what it refused;
    // the report, with its statuses and batch identifiers, is kept for the record.
    BatchOutcome outcome;
    for (const GDataEntryPtr &entry : set.results()) {
        report += reportLines(*entry);
        outcome.add(*entry, nameOf(m_lists, *entry));
    }
    m_lastBatchReport = report;
    // A failed feed, and an entry Google refused, are shown whether or not the user asked to see
    // the reports: the browser must not look as if every change went through. Nor does a send
    // that changed nothing read as a success.
    if (!set.failures().empty())
        showSheet(edittexts::failedTitle,
                  edittexts::failedText.arg(set.failures().front().error.description),
                  Prompt::Style::Warning);
    else if (outcome.anyRefused())
        showSheet(edittexts::failedTitle, edittexts::failedText.arg(outcome.refusedText()),
                  Prompt::Style::Warning);
    else if (!outcome.anyTaken())
        showSheet(edittexts::nothingChangedTitle, edittexts::nothingChangedText,
                  Prompt::Style::Informational);
    else if (UserDefaults::standard().boolForKey(batchkeys::showGoogleAlerts))
        showSheet(edittexts::completedTitle, edittexts::completedText.arg(outcome.takenText()),
                  Prompt::Style::Informational);
    m_isGoogleContactFetchPending = false;
    if (m_uiDelegate)
        m_uiDelegate->setProgressMessage(edittexts::refreshing);
    refreshFeeds();
}
