#include "google/edits/batchoutcome.h"

#include "google/edits/edittexts.h"
#include "platform/gdata/gdataconstants.h"

#include <algorithm>

namespace {

using Kind = GDataEntryBase::Kind;

// A sheet names this many contacts of a kind at most; the rest are counted.
constexpr qsizetype kNamesShown = 10;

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

} // namespace

bool BatchOutcome::wasRefused(const GDataEntryBase &result)
{
    const std::optional<GDataBatchStatus> status = result.batchStatus();
    return result.batchInterrupted() || !status || status->code >= 400;
}

void BatchOutcome::add(const GDataEntryBase &result, const QString &name)
{
    if (!wasRefused(result)) {
        addTo(m_taken, headingOf(result.batchOperation()), result.kind(), name);
        return;
    }
    const QString why = refusalOf(result);
    addTo(m_refused, edittexts::refusedByGoogle, result.kind(),
          why.isEmpty() ? name : edittexts::refusedName.arg(name, why));
}

QString BatchOutcome::takenText() const
{
    return textOf(m_taken);
}

QString BatchOutcome::refusedText() const
{
    return textOf(m_refused + m_taken);
}

// The heading with the count, then the names in order, as many as the sheet shows.
QString BatchOutcome::Paragraph::text() const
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

void BatchOutcome::addTo(QList<Paragraph> &paragraphs, const QString &heading, Kind kind,
                         const QString &name)
{
    for (Paragraph &paragraph : paragraphs) {
        if (paragraph.heading == heading && paragraph.kind == kind) {
            paragraph.names << name;
            return;
        }
    }
    paragraphs.append({heading, kind, {name}});
}

QString BatchOutcome::textOf(const QList<Paragraph> &paragraphs)
{
    QStringList texts;
    for (const Paragraph &paragraph : paragraphs)
        texts << paragraph.text();
    return texts.join(QStringLiteral("\n\n"));
}
