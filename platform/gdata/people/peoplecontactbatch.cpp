/*
 * Runs a contact feed as People API batch calls, going through creates, ETag lookups for updates,
 * updates, ETag checks for deletes, and then deletes. The caller alternates request() with
 * takeReply() or takeUnknownOutcome(). Both recompute chunk() from m_step and m_pending, so a
 * reply is matched to the items its request named. Each reply settles statuses and drops items
 * from m_pending, and advance() moves on once it is empty. A failed call before anything was
 * applied sets m_failure and halts; after that it becomes each item's status. resultFeed() returns
 * every entry with whatever status it holds.
 */
#include "platform/gdata/people/peoplecontactbatch.h"

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/people/peoplebatchitems.h"
#include "platform/gdata/people/peopleconstants.h"
#include "platform/gdata/people/peopleerrors.h"
#include "platform/gdata/people/peoplejson.h"
#include "platform/gdata/people/peoplejsonviews.h"
#include "platform/gdata/people/peoplequery.h"
#include "platform/gdata/people/peoplereader.h"
#include "platform/gdata/people/peopleupdatemask.h"
#include "platform/gdata/people/peoplewriteoutcome.h"
#include "platform/gdata/people/peoplewriter.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// The answers of a batch get, each under the resource name it was asked by.
QHash<QString, QJsonObject> responsesByName(const QByteArray &body)
{
    QHash<QString, QJsonObject> responses;
    // A body that does not parse, or that has no responses array, gives an empty hash, so every
    // item then looks unanswered.
    const QJsonArray list = peoplejson::parseObject(body)
                                .value_or(QJsonObject())
                                .value(QStringLiteral("responses"))
                                .toArray();
    for (const QJsonValue &item : list) {
        const QJsonObject response = item.toObject();
        // insert replaces an existing key, so when two responses share a requestedResourceName,
        // the later one wins.
        responses.insert(response.value(QStringLiteral("requestedResourceName")).toString(),
                         response);
    }
    return responses;
}

// Status descriptions this file sets. kUnmatched marks an answer that cannot be tied to the
// contact sent, or cannot be read back as a contact.
const QString kCreated = QStringLiteral("Created");
const QString kSuccess = QStringLiteral("Success");
const QString kUnmatched = QStringLiteral("unmatched result");
const QString kNotAContact = QStringLiteral("Not a contact entry.");
using peoplebatchitems::kNotApplied;
using peoplebatchitems::kStale;
using peoplebatchitems::kUnknownOutcome;

QString readSources()
{
    // Every call in this file reads with this one source, sent either as a one-item sources array
    // or as a query value.
    return QString::fromLatin1(kPeopleReadSourceContact);
}

// What a created person must still show of what was sent: its title, its e-mails in order and its
// clientData values; anything else may be normalised by Google.
struct Fingerprint
{
    // Taken from the first name's unstructuredName, or from its displayName when that is empty.
    QString title;
    QStringList emails;
    // Sorted in fingerprintOf, unlike emails, so the order of clientData items never affects the
    // comparison, while email order does.
    QStringList clientData;

    // Member-wise: title, the email list in order and the sorted clientData list must all be
    // equal.
    bool operator==(const Fingerprint &) const = default;
};

template <typename View> Fingerprint fingerprintOf(const View &person)
{
    Fingerprint print;
    const std::vector<View> names = person.member(QLatin1StringView("names")).items();
    const View name = names.empty() ? View() : names.front();
    print.title = name.member(QLatin1StringView("unstructuredName")).toString();
    // displayName is only a fallback, so a person with both gets the unstructuredName as its
    // title.
    if (print.title.isEmpty())
        print.title = name.member(QLatin1StringView("displayName")).toString();
    for (const View &email : person.member(QLatin1StringView("emailAddresses")).items())
        print.emails.append(email.member(QLatin1StringView("value")).toString());
    for (const View &item : person.member(QLatin1StringView("clientData")).items())
        print.clientData.append(item.member(QLatin1StringView("value")).toString());
    print.clientData.sort();
    return print;
}

// What the answer says of one created person, read before anything is settled, so that an answer
// the text view cannot read alike is read again by the parser.
template <typename View> struct CreatedAnswer
{
    // Set when the response's status is not OK; person and print are then left
    // default-constructed.
    std::optional<GDataBatchStatus> refusal;
    View person;
    Fingerprint print;
};

bool isEmptyObject(const peoplejsonviews::TextView &value)
{
    const QByteArrayView text = value.text();
    // Text that does not open with a brace also counts as empty. For example, "{  }" slices to "
    // }", trims to "}" and is empty, while "{}" slices straight to "}".
    return !text.startsWith('{') || text.sliced(1).trimmed() == QByteArrayView("}");
}

bool isEmptyObject(const peoplejsonviews::ParsedView &value)
{
    // A parsed view is judged by its object alone, whatever its text holds.
    return value.object().isEmpty();
}

std::optional<GDataEntryContactPtr> createdEntry(const peoplejsonviews::TextView &person,
                                                 const QString &api,
                                                 const PeopleProjection &projection)
{
    // The overload is chosen by View, so the generic lambda in takeCreates builds each entry from
    // whichever reading was kept.
    return peoplereader::contactFromText(person.text(), api, projection);
}

std::optional<GDataEntryContactPtr> createdEntry(const peoplejsonviews::ParsedView &person,
                                                 const QString &api,
                                                 const PeopleProjection &projection)
{
    // Hands over both the parsed object and the original text of the person.
    return peoplereader::contactFromPersonText(person.object(), person.text(), api, projection);
}

// The Status objects of a batch refusal, by index or resource name; none when the error is of
// another kind.
std::optional<QJsonObject> contactErrorsOf(const QByteArray &body)
{
    // Takes the first non-empty contactErrors object in error.details. An unparsable body, or
    // details without one, gives none, and callers then treat the refusal as one of the whole
    // call.
    const auto json = peoplejson::parseObject(body);
    if (!json)
        return std::nullopt;
    const QJsonObject error = json->value(QStringLiteral("error")).toObject();
    for (const QJsonValue &detail : error.value(QStringLiteral("details")).toArray()) {
        const QJsonValue errors = detail.toObject().value(QStringLiteral("contactErrors"));
        if (errors.isObject() && !errors.toObject().isEmpty())
            return errors.toObject();
    }
    return std::nullopt;
}

bool isSuccess(int httpStatus)
{
    // Only 2xx counts as success; for example 204 does, while 304 and 404 do not.
    return httpStatus >= 200 && httpStatus < 300;
}

// A PersonResponse's status, when it is one that is not OK.
std::optional<GDataBatchStatus> statusRefusal(const QJsonObject &status)
{
    const QJsonValue code = status.value(QStringLiteral("code"));
    const QJsonValue name = status.value(QStringLiteral("status"));
    // An empty status object, or code 0 with no status string, is OK. Code 3, or status
    // "INVALID_ARGUMENT" with no code, is a refusal.
    const bool refused = (code.isDouble() && code.toInt() != 0) ||
                         (name.isString() && name.toString() != QLatin1String("OK"));
    if (!refused)
        return std::nullopt;
    return peopleerrors::batchStatusForStatus(status);
}

template <typename View>
std::vector<CreatedAnswer<View>> createdAnswers(const std::vector<View> &responses, size_t count)
{
    std::vector<CreatedAnswer<View>> answers;
    answers.reserve(count);
    for (size_t position = 0; position < count; ++position) {
        // Gives exactly count answers, one per item sent and matched by position. A position past
        // the replies gets a default View instead of reading out of range.
        const View response = position < responses.size() ? responses[position] : View();
        CreatedAnswer<View> answer;
        answer.refusal = statusRefusal(response.member(QLatin1StringView("status")).object());
        // The person and its fingerprint are read only for answers that were not refused.
        if (!answer.refusal) {
            answer.person = response.member(QLatin1StringView("person"));
            answer.print = fingerprintOf(answer.person);
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

// A PersonResponse's own status, when it reports one that is not OK.
std::optional<GDataBatchStatus> refusalOf(const QJsonObject &response)
{
    return statusRefusal(response.value(QStringLiteral("status")).toObject());
}

GDataBatchStatus statusOfCall(int httpStatus, const QByteArray &body)
{
    // Turns a whole-call error into one item status: its code, or 500 when that is not positive,
    // its description and its first reason, which is empty when there are none.
    const GDataError error = peopleerrors::errorForReply(httpStatus, body);
    const QVariantMap google =
        error.userInfo.value(QString::fromLatin1(kPeopleErrorGoogleErrorKey)).toMap();
    const QStringList reasons = peopleerrors::errorReasons(QJsonObject::fromVariantMap(google));
    return {error.code > 0 ? unsigned(error.code) : 500u, error.description, reasons.value(0)};
}

} // namespace

PeopleContactBatch::PeopleContactBatch(const GDataFeed &feed, QString api,
                                       PeopleProjection projection)
    : m_api(std::move(api))
    , m_projection(std::move(projection))
{
    m_items = peoplebatchitems::sentItems(feed, m_api, GDataEntryBase::Kind::Contact,
                                          kPeoplePersonPrefix, kNotAContact);
    // Entering Creates at once skips ahead, so a feed without inserts already sits at the first
    // step with work, or at Done.
    enterStep(Step::Creates);
}

std::vector<size_t> PeopleContactBatch::itemsFor(Step step) const
{
    std::vector<size_t> found;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const PeopleBatchItem &item = m_items[i];
        // Items already settled, by sentItems or by an earlier step, take no part in any later
        // step.
        if (item.status)
            continue;
        const bool wanted = [&] {
            switch (step) {
            case Step::Creates:
                return item.operation == QLatin1String(kGDataBatchOperationInsert);
            case Step::UpdateETags:
                // Updates that carry no ETag first go through a batchGet to fetch the current one.
                // Updates then takes every update still unsettled, including those that got an
                // ETag this way.
                return item.operation == QLatin1String(kGDataBatchOperationUpdate) && !item.etag;
            case Step::Updates:
                return item.operation == QLatin1String(kGDataBatchOperationUpdate);
            case Step::DeleteChecks:
                // Only deletes that carry an ETag are checked first; the rest go straight to
                // Deletes.
                return item.operation == QLatin1String(kGDataBatchOperationDelete) &&
                       item.etag.has_value();
            case Step::Deletes:
                return item.operation == QLatin1String(kGDataBatchOperationDelete);
            case Step::DeleteOne:
            // DeleteOne selects nothing here, because takeDeletes fills m_pending for it directly.
            case Step::Done:
                break;
            }
            return false;
        }();
        if (wanted)
            found.push_back(i);
    }
    return found;
}

void PeopleContactBatch::enterStep(Step step)
{
    m_step = step;
    m_pending = itemsFor(step);
    // Empty steps chain through advance. A feed holding only deletes without ETags goes from
    // Creates through UpdateETags, Updates and DeleteChecks to Deletes within this one call.
    if (m_pending.empty() && step != Step::Done)
        advance();
}

void PeopleContactBatch::advance()
{
    switch (m_step) {
    case Step::Creates:
        return enterStep(Step::UpdateETags);
    case Step::UpdateETags:
        return enterStep(Step::Updates);
    case Step::Updates:
        return enterStep(Step::DeleteChecks);
    case Step::DeleteChecks:
        return enterStep(Step::Deletes);
    case Step::DeleteOne:
        // Deletes beyond the refused call's share go on as a batch.
        return enterStep(Step::Deletes);
    // Deletes is the last step, so leaving it lands on Done with nothing pending.
    case Step::Deletes:
    case Step::Done:
        break;
    }
    m_step = Step::Done;
    m_pending.clear();
}

std::vector<size_t> PeopleContactBatch::chunk() const
{
    const auto limit = [&]() -> size_t {
        switch (m_step) {
        case Step::Creates:
        case Step::Updates:
            return kPeopleMaxBatchWrite;
        case Step::UpdateETags:
        case Step::DeleteChecks:
            return kPeopleMaxBatchGet;
        case Step::Deletes:
            return kPeopleMaxBatchDelete;
        case Step::DeleteOne:
        case Step::Done:
            break;
        }
        // DeleteOne sends a single item per call.
        return 1;
    }();
    // Outside Updates, the chunk is the first pending items up to the limit, in feed order. For
    // example, 450 pending creates go out as 200, 200 and 50, because each reply drops its settled
    // items.
    if (m_step != Step::Updates || m_pending.empty())
        return {m_pending.begin(), m_pending.begin() + std::min(limit, m_pending.size())};
    // One call names one set of fields for all its contacts: the contacts whose updates change
    // other fields go in a call of their own.
    const QStringList fields = updateFieldsOf(m_pending.front());
    std::vector<size_t> items;
    for (size_t i : m_pending) {
        if (items.size() == limit)
            break;
        // Matching items need not be adjacent. With masks A, B, A pending, this call takes the
        // first and third, and the second waits for the next call.
        if (updateFieldsOf(i) == fields)
            items.push_back(i);
    }
    return items;
}

QStringList PeopleContactBatch::updateFieldsOf(size_t item) const
{
    // The cast relies on steps only reaching unsettled items, which sentItems restricted to
    // Contact entries.
    return peopleupdatemask::fieldsOf(static_cast<const GDataEntryContact &>(*m_items[item].sent));
}

bool PeopleContactBatch::hasRequest() const
{
    // A recorded m_failure stops every further call even though m_step is not Done.
    return !m_failure && m_step != Step::Done && !m_pending.empty();
}

std::optional<PeopleRequest> PeopleContactBatch::request() const
{
    if (!hasRequest())
        return std::nullopt;
    // takeReply recomputes this same chunk. Nothing may settle or drop items between the request
    // and its reply, or the reply would be read against other items.
    const std::vector<size_t> items = chunk();
    switch (m_step) {
    case Step::Creates:
        return createRequest(items);
    case Step::UpdateETags:
    case Step::DeleteChecks:
        return getRequest(items);
    case Step::Updates:
        // After takeLostUpdates, the same contacts are read back in full instead of being sent
        // again, so takeUpdateOutcomes can judge what happened.
        if (!m_lostUpdates.empty())
            return lostUpdatesRequest(items);
        return updateRequest(items);
    case Step::Deletes:
        return deleteRequest(items);
    case Step::DeleteOne:
        return PeopleRequest{
            "DELETE",
            QStringLiteral("v1/%1:deleteContact").arg(m_items[items[0]].resourceName),
            {},
            {}};
    case Step::Done:
        break;
    }
    return std::nullopt;
}

PeopleRequest PeopleContactBatch::createRequest(const std::vector<size_t> &items) const
{
    QJsonArray contacts;
    // Rebuilt on every create request, so takeCreates compares each answer with exactly the person
    // sent in its place. It can change here inside a const method.
    m_createdFrom.clear();
    for (size_t i : items) {
        QJsonObject person = peoplewriter::personFromContact(
            static_cast<const GDataEntryContact &>(*m_items[i].sent), m_api);
        // Removed both from what is sent and from the copy kept in m_createdFrom.
        person.remove(QStringLiteral("resourceName"));
        person.remove(QStringLiteral("etag"));
        person.remove(QStringLiteral("metadata"));
        contacts.append(QJsonObject{{QStringLiteral("contactPerson"), person}});
        m_createdFrom[i] = person;
    }
    return {"POST",
            QStringLiteral("v1/people:batchCreateContacts"),
            {},
            {{QStringLiteral("contacts"), contacts},
             {QStringLiteral("readMask"), QLatin1String(kPeoplePersonFields)},
             {QStringLiteral("sources"), QJsonArray{readSources()}}}};
}

PeopleRequest PeopleContactBatch::updateRequest(const std::vector<size_t> &items) const
{
    QJsonObject contacts;
    for (size_t i : items) {
        const PeopleBatchItem &item = m_items[i];
        QJsonObject person = peoplewriter::personFromContact(
            static_cast<const GDataEntryContact &>(*item.sent), m_api);
        person.insert(QStringLiteral("resourceName"), item.resourceName);
        if (item.etag)
            person.insert(QStringLiteral("etag"), *item.etag);
        // Keyed by resource name, the same key takeUpdates looks up in updateResult.
        contacts.insert(item.resourceName, person);
    }
    return {"POST",
            QStringLiteral("v1/people:batchUpdateContacts"),
            {},
            {{QStringLiteral("contacts"), contacts},
             {QStringLiteral("updateMask"), updateFieldsOf(items.front()).join(u',')},
             {QStringLiteral("readMask"), QLatin1String(kPeoplePersonFields)},
             {QStringLiteral("sources"), QJsonArray{readSources()}}}};
}

PeopleRequest PeopleContactBatch::getRequest(const std::vector<size_t> &items) const
{
    QUrlQuery query;
    for (size_t i : items)
        peoplequery::add(query, QStringLiteral("resourceNames"), m_items[i].resourceName);
    // Only metadata is asked for, because takeChecks reads nothing but each person's etag.
    peoplequery::add(query, QStringLiteral("personFields"), QStringLiteral("metadata"));
    peoplequery::add(query, QStringLiteral("sources"), readSources());
    return {"GET", QStringLiteral("v1/people:batchGet"), query, {}};
}

PeopleRequest PeopleContactBatch::lostUpdatesRequest(const std::vector<size_t> &items) const
{
    QUrlQuery query;
    for (size_t i : items)
        peoplequery::add(query, QStringLiteral("resourceNames"), m_items[i].resourceName);
    // Reads every person field, so shows() can compare each value that was sent with what was
    // stored.
    peoplequery::add(query, QStringLiteral("personFields"), QLatin1String(kPeoplePersonFields));
    peoplequery::add(query, QStringLiteral("sources"), readSources());
    return {"GET", QStringLiteral("v1/people:batchGet"), query, {}};
}

PeopleRequest PeopleContactBatch::deleteRequest(const std::vector<size_t> &items) const
{
    QJsonArray names;
    for (size_t i : items)
        names.append(m_items[i].resourceName);
    // takeDeletes ignores the reply body, so nothing else is asked for.
    return {"POST",
            QStringLiteral("v1/people:batchDeleteContacts"),
            {},
            {{QStringLiteral("resourceNames"), names}}};
}

void PeopleContactBatch::takeReply(int httpStatus, const QByteArray &body)
{
    if (!hasRequest())
        return;
    // Must equal the chunk request() built, so each item is matched to its own response.
    const std::vector<size_t> items = chunk();
    switch (m_step) {
    case Step::Creates:
        takeCreates(items, httpStatus, body);
        break;
    case Step::UpdateETags:
    case Step::DeleteChecks:
        takeChecks(items, httpStatus, body);
        break;
    case Step::Updates:
        if (m_lostUpdates.empty())
            takeUpdates(items, httpStatus, body);
        else
            takeUpdateOutcomes(items, httpStatus, body);
        break;
    case Step::Deletes:
        takeDeletes(items, httpStatus, body);
        break;
    case Step::DeleteOne:
        takeDeleteOne(items[0], httpStatus, body);
        break;
    case Step::Done:
        break;
    }
    // A failure clears m_pending but leaves m_step where it is; hasRequest then returns false and
    // the batch stops.
    if (!m_failure && m_pending.empty())
        advance();
}

void PeopleContactBatch::takeUnknownOutcome()
{
    if (!hasRequest())
        return;
    const std::vector<size_t> items = chunk();
    // The call may have been applied, so a later call failure settles items instead of failing the
    // batch. Each item in this chunk gets 503 kUnknownOutcome.
    m_applied = true;
    for (size_t i : items)
        settle(i, {503, kUnknownOutcome, {}});
    drop(items);
    if (m_pending.empty())
        advance();
}

void PeopleContactBatch::takeLostUpdates()
{
    if (!isUpdating())
        return;
    const std::vector<size_t> items = chunk();
    // Rebuilds this chunk's update body to record, per item, exactly what was sent, including its
    // etag. The items stay pending, so the next request rereads them.
    const QJsonObject sent = updateRequest(items).body.value(QStringLiteral("contacts")).toObject();
    for (size_t i : items)
        m_lostUpdates[i] = sent.value(m_items[i].resourceName).toObject();
}

// A contact whose etag moved and that holds every value sent took the update; one whose etag did
// not move never saw it and fails as the call did, for the next run to send; any other was
// changed by someone else in between.
void PeopleContactBatch::takeUpdateOutcomes(const std::vector<size_t> &items, int httpStatus,
                                            const QByteArray &body)
{
    if (!isSuccess(httpStatus)) {
        // The reread failed too, so the outcome stays unknown and every item gets 503.
        m_applied = true;
        for (size_t i : items)
            settle(i, {503, kUnknownOutcome, {}});
        m_lostUpdates.clear();
        return drop(items);
    }
    const QHash<QString, QJsonObject> responses = responsesByName(body);
    const QStringList fields = updateFieldsOf(items.front());
    for (size_t i : items) {
        // Filled by takeLostUpdates for the same chunk this call reads back.
        const QJsonObject &sent = m_lostUpdates[i];
        const QJsonObject read =
            responses.value(m_items[i].resourceName).value(QStringLiteral("person")).toObject();
        const auto etag = peoplejson::stringValue(read, QStringLiteral("etag"));
        // Checked in order: no person read back gives 404, an unchanged etag gives 503 not
        // applied, and after that shows() decides. Two missing etags count as unchanged.
        if (read.isEmpty()) {
            settle(i, {404, peoplebatchitems::kNotFound, {}});
        } else if (etag == peoplejson::stringValue(sent, QStringLiteral("etag"))) {
            settle(i, {503, kNotApplied, {}});
        } else if (peoplewriteoutcome::shows(read, sent, fields)) {
            m_applied = true;
            succeed(i, 200, peoplereader::contactFromPerson(read, m_api, m_projection));
        } else {
            settle(i, {412, kStale, {}});
        }
    }
    m_lostUpdates.clear();
    drop(items);
}

void PeopleContactBatch::takeCreates(const std::vector<size_t> &items, int httpStatus,
                                     const QByteArray &body)
{
    if (!isSuccess(httpStatus)) {
        // All or nothing: the refused indexes are settled and the rest goes once more.
        const auto errors = contactErrorsOf(body);
        std::vector<size_t> refused;
        if (errors) {
            for (auto it = errors->begin(); it != errors->end(); ++it) {
                bool ok = false;
                const int index = it.key().toInt(&ok);
                // contactErrors keys are positions within this call's chunk, so key "2" means
                // items[2]. Keys that are not numbers, or that are out of range, are ignored.
                if (ok && index >= 0 && size_t(index) < items.size())
                    refused.push_back(items[size_t(index)]);
            }
        }
        // No usable index means the whole call was refused rather than some contacts.
        if (refused.empty())
            return failCall(items, httpStatus, body);
        for (auto it = errors->begin(); it != errors->end(); ++it) {
            bool ok = false;
            const int index = it.key().toInt(&ok);
            if (ok && index >= 0 && size_t(index) < items.size())
                settle(items[size_t(index)],
                       peopleerrors::batchStatusForStatus(it.value().toObject()));
        }
        // Only the refused items leave m_pending; the rest stay and go out in the next create
        // call.
        return drop(refused);
    }
    // A 2xx create means people now exist, so later call failures become item statuses instead of
    // a batch failure.
    m_applied = true;
    const auto settleAll = [&](const auto &answers) {
        for (size_t position = 0; position < items.size(); ++position) {
            const size_t i = items[position];
            // Indexed by position, which is safe because createdAnswers returned exactly
            // items.size() answers.
            const auto &answer = answers[position];
            if (answer.refusal) {
                settle(i, *answer.refusal);
                continue;
            }
            const auto sentFrom = m_createdFrom.find(i);
            // Falls back to rebuilding the person when no copy was kept for this item.
            const QJsonObject sent =
                sentFrom != m_createdFrom.end()
                    ? sentFrom->second
                    : peoplewriter::personFromContact(
                          static_cast<const GDataEntryContact &>(*m_items[i].sent), m_api);
            // For example, sending e-mails a then b and getting b then a back fails the
            // comparison, and the item is settled as 500 unmatched.
            if (isEmptyObject(answer.person) ||
                answer.print != fingerprintOf(peoplejsonviews::ParsedView(sent, {}))) {
                qWarning("People: created person %d does not match the contact sent in its place",
                         int(position));
                settle(i, {500, kUnmatched, {}});
                continue;
            }
            succeed(i, 201, createdEntry(answer.person, m_api, m_projection));
        }
        drop(items);
    };
    // Read from the text where it is written plainly, which saves building Qt's object of the
    // whole answer; the parser reads any other answer, to the same results.
    if (peoplejson::isPlainJSON(body)) {
        bool unusual = false;
        const peoplejsonviews::TextView reply(body, &unusual);
        const auto answers =
            createdAnswers(reply.member(QLatin1StringView("createdPeople")).items(), items.size());
        // When the text reading differs from what parsing would give, the answers read from text
        // are dropped and the same body is parsed below.
        if (reply.readsAlike())
            return settleAll(answers);
    }
    const auto reply = peoplejsonviews::ParsedView::person(
        peoplejson::parseObject(body).value_or(QJsonObject()), body);
    std::vector<peoplejsonviews::ParsedView> responses;
    for (const auto &response : reply.member(QLatin1StringView("createdPeople")).items())
        responses.push_back(
            peoplejsonviews::ParsedView::person(response.object(), response.text()));
    settleAll(createdAnswers(responses, items.size()));
}

void PeopleContactBatch::takeUpdates(const std::vector<size_t> &items, int httpStatus,
                                     const QByteArray &body)
{
    if (!isSuccess(httpStatus)) {
        const auto errors = contactErrorsOf(body);
        std::vector<size_t> refused;
        for (size_t i : items) {
            // Here contactErrors is keyed by resource name, unlike the positional keys of a create
            // refusal.
            if (errors && errors->contains(m_items[i].resourceName)) {
                settle(i, peopleerrors::batchStatusForStatus(
                              errors->value(m_items[i].resourceName).toObject()));
                refused.push_back(i);
            }
        }
        if (refused.empty())
            return failCall(items, httpStatus, body);
        // Refused items are settled and dropped; the others stay pending and are sent again.
        return drop(refused);
    }
    // A missing updateResult yields an empty object, so every item then falls through to the
    // empty-person case and is unmatched.
    const QJsonObject results = peoplejson::parseObject(body)
                                    .value_or(QJsonObject())
                                    .value(QStringLiteral("updateResult"))
                                    .toObject();
    m_applied = true;
    for (size_t i : items) {
        const QJsonObject response = results.value(m_items[i].resourceName).toObject();
        if (const auto refusal = refusalOf(response)) {
            settle(i, *refusal);
            continue;
        }
        const QJsonObject person = response.value(QStringLiteral("person")).toObject();
        if (person.isEmpty()) {
            qWarning("People: no update result for %s", qPrintable(m_items[i].resourceName));
            settle(i, {500, kUnmatched, {}});
            continue;
        }
        succeed(i, 200, peoplereader::contactFromPerson(person, m_api, m_projection));
    }
    drop(items);
}

// A batchGet before updates without an ETag (which take the current one) and before deletes with
// one (which go ahead only while it is unchanged).
void PeopleContactBatch::takeChecks(const std::vector<size_t> &items, int httpStatus,
                                    const QByteArray &body)
{
    // A failed check goes through failCall, which fails the whole batch when nothing has been
    // applied yet.
    if (!isSuccess(httpStatus))
        return failCall(items, httpStatus, body);
    const QHash<QString, QJsonObject> responses = responsesByName(body);
    for (size_t i : items) {
        PeopleBatchItem &item = m_items[i];
        const QJsonObject response = responses.value(item.resourceName);
        const QJsonObject person = response.value(QStringLiteral("person")).toObject();
        // A refused response, or one without a person, is taken as a contact that no longer
        // exists.
        if (refusalOf(response) || person.isEmpty()) {
            settle(i, {404, peoplebatchitems::kNotFound, {}});
            continue;
        }
        const auto current = peoplejson::stringValue(person, QStringLiteral("etag"));
        // UpdateETags stores the current etag, which stays empty when the person has none.
        // DeleteChecks settles a changed etag as 412, so that delete is never sent.
        if (m_step == Step::UpdateETags)
            item.etag = current;
        else if (current != item.etag)
            settle(i, {412, kStale, {}});
    }
    // Every checked item leaves m_pending, settled or not. The next step's itemsFor picks up the
    // unsettled ones again.
    drop(items);
}

void PeopleContactBatch::takeDeletes(const std::vector<size_t> &items, int httpStatus,
                                     const QByteArray &)
{
    if (isSuccess(httpStatus)) {
        m_applied = true;
        for (size_t i : items)
            settle(i, {200, kSuccess, {}});
        return drop(items);
    }
    // A refused batch names no entry: each goes again alone, for a status of its own.
    m_step = Step::DeleteOne;
    // With a limit of 1, DeleteOne sends these items one at a time. Deletes outside this chunk
    // stay unsettled until advance reenters Deletes.
    m_pending = items;
}

void PeopleContactBatch::takeDeleteOne(size_t item, int httpStatus, const QByteArray &body)
{
    if (isSuccess(httpStatus)) {
        m_applied = true;
        settle(item, {200, kSuccess, {}});
    } else {
        // The single call's error becomes this item's own status.
        settle(item, statusOfCall(httpStatus, body));
    }
    drop({item});
}

void PeopleContactBatch::failCall(const std::vector<size_t> &items, int httpStatus,
                                  const QByteArray &body)
{
    // Before anything was applied, the whole batch fails: the error is kept and no item gets a
    // status.
    if (!m_applied) {
        m_failure = peopleerrors::errorForReply(httpStatus, body);
        m_pending.clear();
        return;
    }
    // After something was applied, each item in the call gets the call's status and leaves
    // m_pending.
    const GDataBatchStatus status = statusOfCall(httpStatus, body);
    for (size_t i : items)
        settle(i, status);
    drop(items);
}

void PeopleContactBatch::succeed(size_t item, unsigned code,
                                 const std::optional<GDataEntryContactPtr> &entry)
{
    // A created or updated person that could not be read as a contact is settled as unmatched.
    if (!entry) {
        settle(item, {500, kUnmatched, {}});
        return;
    }
    m_items[item].result = *entry;
    // Code 201 is described as Created; any other code as Success.
    settle(item, {code, code == 201 ? kCreated : kSuccess, {}});
}

void PeopleContactBatch::settle(size_t item, const GDataBatchStatus &status)
{
    // Only records the status. Callers still call drop so the item leaves m_pending.
    m_items[item].status = status;
}

void PeopleContactBatch::drop(std::vector<size_t> settled)
{
    // Indexes that are not pending are ignored, so dropping a whole chunk after some items already
    // left is harmless.
    std::erase_if(m_pending, [&](size_t i) {
        return std::find(settled.begin(), settled.end(), i) != settled.end();
    });
}

GDataFeedPtr PeopleContactBatch::resultFeed() const
{
    auto feed = std::make_shared<GDataFeed>(GDataEntryBase::Kind::Contact);
    for (const PeopleBatchItem &item : m_items) {
        // A result replaces the sent entry when there is one; otherwise a copy of the sent entry
        // is returned.
        GDataEntryPtr entry = item.result ? item.result : item.sent->copy();
        entry->setBatchID(item.sent->batchID());
        entry->setBatchOperation(item.operation);
        // May be empty, for an item the batch never reached because of a failure.
        entry->setBatchStatus(item.status);
        feed->addEntry(entry);
    }
    return feed;
}
