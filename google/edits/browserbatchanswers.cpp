// The end of a browser edit batch: one report of every result, the outcome shown, and the lists
// fetched again whatever Google answered, so the held entries' changes that Google never took
// do not stay on show.
#include "google/batch/batchkeys.h"
#include "google/batch/ticketset.h"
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

#include <algorithm>

namespace {

using Kind = GDataEntryBase::Kind;

// A sheet names this many contacts of a kind at most; the rest are counted.
constexpr qsizetype kNamesShown = 10;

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

bool wasRefused(const GDataEntryBase &entry)
{
    const std::optional<GDataBatchStatus> status = entry.batchStatus();
    return entry.batchInterrupted() || !status || status->code >= 400;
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

// Why Google did not take the entry, in its own words.
QString refusalOf(const GDataEntryBase &result)
{
    if (const std::optional<GDataBatchInterrupted> interrupted = result.batchInterrupted())
        return interrupted->description();
    const std::optional<GDataBatchStatus> status = result.batchStatus();
    return status ? status->reason : QString();
}

QString headingOf(const std::optional<QString> &operation)
{
    const QString done = operation.value_or(QString());
    if (done == QLatin1String(kGDataBatchOperationDelete))
        return edittexts::deletedOnGoogle;
    if (done == QLatin1String(kGDataBatchOperationInsert))
        return edittexts::addedOnGoogle;
    return edittexts::changedOnGoogle;
}

// The entries of one kind that one heading speaks of.
struct Paragraph
{
    QString heading;
    Kind kind;
    QStringList names;

    // The heading with the count, then the names in order, as many as the sheet shows.
    QString text() const
    {
        const qsizetype count = names.size();
        const QString counted =
            kind == Kind::Contact
                ? edittexts::counted(count, edittexts::oneContact, edittexts::contactsCount)
                : edittexts::counted(count, edittexts::oneGroup, edittexts::groupsCount);
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return QString::localeAwareCompare(a, b) < 0;
        });
        QStringList lines{heading.arg(counted)};
        lines << sorted.mid(0, kNamesShown);
        if (count > kNamesShown)
            lines << edittexts::moreNames.arg(count - kNamesShown);
        return lines.join(u'\n');
    }
};

void addTo(QList<Paragraph> &paragraphs, const QString &heading, Kind kind, const QString &name)
{
    for (Paragraph &paragraph : paragraphs) {
        if (paragraph.heading == heading && paragraph.kind == kind) {
            paragraph.names << name;
            return;
        }
    }
    paragraphs.append({heading, kind, {name}});
}

QString textOf(const QList<Paragraph> &paragraphs)
{
    QStringList texts;
    for (const Paragraph &paragraph : paragraphs)
        texts << paragraph.text();
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace

void GoogleContactTool::browserBatchAnswered(const TicketSet &set)
{
    QString report = edittexts::reportStatus.arg(set.lastStatusCode());
    // What the user reads names the contacts and groups, what Google took and what it refused;
    // the report, with its statuses and batch identifiers, is kept for the record.
    QList<Paragraph> refused;
    QList<Paragraph> taken;
    for (const GDataEntryPtr &entry : set.results()) {
        report += reportLines(*entry);
        const QString name = nameOf(m_lists, *entry);
        if (!wasRefused(*entry)) {
            addTo(taken, headingOf(entry->batchOperation()), entry->kind(), name);
            continue;
        }
        const QString why = refusalOf(*entry);
        addTo(refused, edittexts::refusedByGoogle, entry->kind(),
              why.isEmpty() ? name : edittexts::refusedName.arg(name, why));
    }
    m_lastBatchReport = report;
    // A failed feed, and an entry Google refused, are shown whether or not the user asked to see
    // the reports: the browser must not look as if every change went through. Nor does a send
    // that changed nothing read as a success.
    if (!set.failures().empty())
        showSheet(edittexts::failedTitle,
                  edittexts::failedText.arg(set.failures().front().error.description),
                  Prompt::Style::Warning);
    else if (!refused.isEmpty())
        showSheet(edittexts::failedTitle, edittexts::failedText.arg(textOf(refused + taken)),
                  Prompt::Style::Warning);
    else if (taken.isEmpty())
        showSheet(edittexts::nothingChangedTitle, edittexts::nothingChangedText,
                  Prompt::Style::Informational);
    else if (UserDefaults::standard().boolForKey(batchkeys::showGoogleAlerts))
        showSheet(edittexts::completedTitle, edittexts::completedText.arg(textOf(taken)),
                  Prompt::Style::Informational);
    m_isGoogleContactFetchPending = false;
    if (m_uiDelegate)
        m_uiDelegate->setProgressMessage(edittexts::refreshing);
    refreshFeeds();
}
