/*
 * Applies a parsed batch feed to an account. process walks the request entries in order and picks
 * each one's operation. processEntry runs that operation through EntryOperations and turns the
 * outcome into an answer entry carrying a batch status. Per-entry faults and an interruption from
 * FaultInjector, together with options for oversized batches and reversed results, change how the
 * run goes. An answer holding a stored entry is served as a fetch would serve it, with its batch
 * elements spliced in; other answers are written from the bare answer entry. The pieces are joined
 * into one feed whose identifier ends in /batch.
 */
#include "tools/gdata-server/atom/batchprocessor.h"

#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"

#include <algorithm>

namespace {

// The answer starts empty, so on its own it carries only the batch elements set on it later.
GDataEntryPtr emptyEntry(Account::Collection collection)
{
    if (collection == Account::Collection::Contacts)
        return std::make_shared<GDataEntryContact>();
    return std::make_shared<GDataEntryContactGroup>();
}

// Takes the local id from the entry's id, falling back to its edit link. The result is empty when
// neither parses for this collection.
QString localIdOf(const GDataEntryBase &entry, Account::Collection collection)
{
    QString localId = ServerUrls::localIdOf(entry.identifier(), collection);
    if (localId.isEmpty()) {
        if (const auto edit = entry.editLink())
            localId = ServerUrls::localIdOf(edit->href, collection);
    }
    return localId;
}

// Where an element's start tag ends; its attribute values are quoted, and may hold a '>'.
qsizetype startTagEnd(const QByteArray &xml, qsizetype from)
{
    // Flips on each double quote, so a '>' inside a quoted value is passed over. Returns the index
    // just after the closing '>', or -1 if there is none.
    bool quoted = false;
    for (qsizetype i = from; i < xml.size(); ++i) {
        if (xml[i] == '"')
            quoted = !quoted;
        else if (xml[i] == '>' && !quoted)
            return i + 1;
    }
    return -1;
}

// The served entry's XML with the answer's batch elements first, where the writer puts them.
// The batch elements are written by the writer itself, from an entry that holds nothing else.
QByteArray withBatchElements(QByteArray served, const GDataEntryBase &answer)
{
    // The answer is written alone. Its batch elements lie between the end of its entry start tag
    // and its first category element, and that slice is inserted just after the served entry's
    // start tag.
    const QByteArray alone = atomwriter::entryXML(answer);
    const qsizetype from = startTagEnd(alone, alone.indexOf("<entry"));
    const qsizetype to = alone.indexOf("<category", from);
    const qsizetype at = startTagEnd(served, served.indexOf("<entry"));
    // If any of the three positions is missing, the reply falls back to the bare answer XML and
    // does not serve the stored entry.
    if (from < 0 || to < 0 || at < 0)
        return ServedEntries::withoutDeclaration(alone);
    served.insert(at, QByteArrayView(alone).sliced(from, to - from));
    return served;
}

} // namespace

// The result lambda builds the answer. It attaches the stored entry only on success, and on
// failure it sets the identifier when a local id is known, so the client can match the error to
// its entry.
BatchProcessor::Answer BatchProcessor::processEntry(Account &account,
                                                    Account::Collection collection,
                                                    const Projection &projection,
                                                    const GDataEntryBase &entry,
                                                    const QString &operation)
{
    const QString localId = localIdOf(entry, collection);
    auto result = [&](const OperationResult &outcome) {
        Answer answer{emptyEntry(collection), outcome.ok() ? outcome.stored : nullptr};
        if (!outcome.ok() && !localId.isEmpty())
            answer.entry->setIdentifier(m_urls.identifier(account.email(), collection, localId));
        answer.entry->setBatchStatus(
            GDataBatchStatus{unsigned(outcome.status), outcome.reason, outcome.message});
        return answer;
    };
    // A fault queued for this batch id is consumed and answered in place of the operation, so
    // nothing is applied. An entry without a batch id never takes one.
    if (const auto fault =
            entry.batchID() ? m_faults.takeBatchEntryFault(*entry.batchID()) : std::nullopt)
        return result({fault->code, fault->reason, {}, nullptr});
    // A batch entry may carry its ETag; one without is taken as unconditional.
    const std::optional<QString> precondition = entry.ETag();
    // Insert alone needs no local id. Every other operation answers 404 when none can be found.
    if (operation == QLatin1String(kGDataBatchOperationInsert))
        return result(m_operations.insert(account, collection, projection, entry));
    if (localId.isEmpty())
        return result(failure(404, QStringLiteral("Entry not found.")));
    if (operation == QLatin1String(kGDataBatchOperationUpdate))
        return result(m_operations.update(account, collection, projection, localId, entry,
                                          precondition, false));
    // A delete answer never carries a stored entry, so it is always written bare with its
    // identifier, whether or not it succeeded.
    if (operation == QLatin1String(kGDataBatchOperationDelete)) {
        const OperationResult outcome =
            m_operations.remove(account, collection, localId, precondition, false);
        Answer answer{emptyEntry(collection)};
        answer.entry->setIdentifier(m_urls.identifier(account.email(), collection, localId));
        answer.entry->setBatchStatus(
            GDataBatchStatus{unsigned(outcome.status), outcome.reason, outcome.message});
        return answer;
    }
    // Query reads without changing anything; a missing or deleted entry answers 404.
    if (operation == QLatin1String(kGDataBatchOperationQuery)) {
        StoredEntry *stored = account.find(collection, localId);
        if (!stored || stored->entry->isDeleted())
            return result(failure(404, QStringLiteral("Entry not found.")));
        return result({200, QStringLiteral("Success"), {}, stored});
    }
    // Any other operation name answers 400 and quotes the name.
    return result(failure(400, QStringLiteral("Unknown batch operation: %1").arg(operation)));
}

HttpResponse BatchProcessor::process(Account &account, Account::Collection collection,
                                     const Projection &projection, const GDataFeed &request)
{
    const auto &entries = request.entries();
    // The interruption is taken once per batch, even when the size check below rejects the whole
    // batch.
    std::optional<BatchInterruption> interruption = m_faults.takeBatchInterruption();
    // Above the limit, the batch is either refused with 400 or, with interruptOversizedBatch set,
    // interrupted after the limit. In the second case this replaces any injected interruption.
    if (entries.size() > size_t(kGDataMaxBatchEntries)) {
        if (!m_options.interruptOversizedBatch)
            return HttpResponse::text(400, QByteArray("A batch holds at most ") +
                                               QByteArray::number(kGDataMaxBatchEntries) +
                                               " operations.\n");
        interruption = BatchInterruption{kGDataMaxBatchEntries,
                                         QStringLiteral("Too many operations in the batch.")};
    }
    GDataFeed response(request.entryKind());
    response.setIdentifier(m_urls.feed(account.email(), collection, projection) + "/batch");
    response.setUpdatedDate(QDateTime::currentDateTimeUtc());
    response.setTitle(QStringLiteral("Batch Feed"));
    // Each entry's own operation wins, then the feed's, then insert.
    const QString defaultOperation =
        request.batchOperation().value_or(QLatin1String(kGDataBatchOperationInsert));
    const QString scope = ServedEntries::scopeOf(m_urls, account, collection, projection);
    std::vector<QByteArray> results;
    int success = 0;
    int failures = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Once the index reaches after, one entry reports the successes and failures so far and
        // the total requested, and the remaining entries are skipped. For example, after = 2 with
        // five entries runs entries 0 and 1, then reports 2 or fewer successes out of 5.
        if (interruption && int(i) >= interruption->after) {
            GDataEntryPtr stop = emptyEntry(collection);
            stop->setBatchInterrupted(GDataBatchInterrupted{interruption->reason, success, failures,
                                                            int(entries.size())});
            results.push_back(ServedEntries::withoutDeclaration(atomwriter::entryXML(*stop)));
            break;
        }
        const GDataEntryBase &entry = *entries[i];
        const QString operation = entry.batchOperation().value_or(defaultOperation);
        const Answer answer = processEntry(account, collection, projection, entry, operation);
        answer.entry->setBatchID(entry.batchID());
        answer.entry->setBatchOperation(operation);
        (answer.entry->batchStatus()->code < 300 ? success : failures) += 1;
        results.push_back(
            answer.stored ? withBatchElements(m_served.entryXML(scope, m_urls, account, collection,
                                                                projection, *answer.stored),
                                              *answer.entry)
                          : ServedEntries::withoutDeclaration(atomwriter::entryXML(*answer.entry)));
    }
    // Reverses every piece, including an interruption entry, which then comes first.
    if (m_options.reverseBatchResults)
        std::reverse(results.begin(), results.end());
    return HttpResponse::atom(200, ServedEntries::withEntries(response, results));
}
