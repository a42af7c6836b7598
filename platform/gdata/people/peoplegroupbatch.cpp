/*
 * Runs a contact-group batch as a queue of single People calls. The constructor turns the feed
 * into items and plans one Step list, in which each Step is an item and an action. request()
 * builds the call for the step at m_next and takeReply() consumes its answer, then moves past
 * steps whose item already has a status. A lost create or update inserts a read step right after
 * itself, and the answer to that read settles the item. m_applied records whether anything may
 * have changed on the server, which decides whether a service failure fails the whole batch or
 * only its entry.
 */
#include "platform/gdata/people/peoplegroupbatch.h"

#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/people/peoplebatchitems.h"
#include "platform/gdata/people/peopleconstants.h"
#include "platform/gdata/people/peopleerrors.h"
#include "platform/gdata/people/peoplejson.h"
#include "platform/gdata/people/peoplequery.h"
#include "platform/gdata/people/peoplereader.h"
#include "platform/gdata/people/peoplewriteoutcome.h"
#include "platform/gdata/people/peoplewriter.h"

#include <QJsonArray>

namespace {

using peoplebatchitems::kNotApplied;
using peoplebatchitems::kStale;
using peoplebatchitems::kUnknownOutcome;

bool isSuccess(int httpStatus)
{
    return httpStatus >= 200 && httpStatus < 300;
}

// Failures of the service rather than of the entry sent.
bool isServiceFailure(const GDataError &error)
{
    // A code of zero or below is an error with no HTTP status of its own. 401, 403 and 429 are
    // sign-in, permission and quota refusals, which would refuse every entry alike.
    return error.code <= 0 || error.code >= 500 || error.code == 401 || error.code == 403 ||
           error.code == 429;
}

GDataBatchStatus statusOf(const GDataError &error)
{
    // The entry's status takes the error's code, or 500 when the code is not above zero, the
    // error's description, and the first reason of Google's error object stored under the
    // Google-error key (empty when there is none).
    const QJsonObject google = QJsonObject::fromVariantMap(
        error.userInfo.value(QString::fromLatin1(kPeopleErrorGoogleErrorKey)).toMap());
    return {error.code > 0 ? unsigned(error.code) : 500u, error.description,
            peopleerrors::errorReasons(google).value(0)};
}

QJsonObject groupBody(const GDataEntryBase &entry, const QString &api)
{
    // The cast relies on every entry reaching here being a contact group, as sentItems was asked
    // for ContactGroup entries.
    return peoplewriter::contactGroupFromGroup(static_cast<const GDataEntryContactGroup &>(entry),
                                               api);
}

} // namespace

PeopleGroupBatch::PeopleGroupBatch(const GDataFeed &feed, QString api, PeopleProjection projection)
    : m_api(std::move(api))
    , m_projection(std::move(projection))
{
    // Entries that sentItems already settled, such as an entry of another kind, get no steps in
    // planSteps, because planSteps only takes items without a status.
    m_items = peoplebatchitems::sentItems(feed, m_api, GDataEntryBase::Kind::ContactGroup,
                                          kPeopleGroupPrefix, QStringLiteral("Not a group entry."));
    planSteps();
    // Moves m_next past any leading steps whose item is settled, so request() starts at the first
    // live step.
    skipSettled();
}

void PeopleGroupBatch::planSteps()
{
    // Walks the items in feed order, so steps keep the feed's order within each operation; the
    // three calls below put every create before every update and every update before every delete.
    const auto each = [&](const char *operation, auto add) {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i].status && m_items[i].operation == QLatin1String(operation))
                add(i);
        }
    };
    each(kGDataBatchOperationInsert, [&](size_t i) { m_steps.push_back({i, Action::Create}); });
    // An update without an ETag first reads the group's current one. FetchETag stores it on the
    // item, and the Update that follows sends it as its etag.
    each(kGDataBatchOperationUpdate, [&](size_t i) {
        if (!m_items[i].etag)
            m_steps.push_back({i, Action::FetchETag});
        m_steps.push_back({i, Action::Update});
    });
    // A delete with an ETag gets a CheckETag step first. When the group's etag differs, that step
    // settles the item with 412, and skipSettled then passes over the Delete.
    each(kGDataBatchOperationDelete, [&](size_t i) {
        if (m_items[i].etag)
            m_steps.push_back({i, Action::CheckETag});
        m_steps.push_back({i, Action::Delete});
    });
}

void PeopleGroupBatch::skipSettled()
{
    // Example: after a 412 from CheckETag, the item's Delete is skipped; after a failed FetchETag,
    // its Update is skipped.
    while (m_next < m_steps.size() && m_items[m_steps[m_next].item].status)
        ++m_next;
}

std::optional<PeopleRequest> PeopleGroupBatch::request() const
{
    // request() changes nothing, so takeReply and takeLostWrite call it again to learn whether a
    // call is due. Once a failure is set or every step is done, no call is due.
    if (m_failure || m_next >= m_steps.size())
        return std::nullopt;
    const Step &step = m_steps[m_next];
    const PeopleBatchItem &item = m_items[step.item];
    const QString path = QStringLiteral("v1/") + item.resourceName;
    const QString readFields = QString::fromLatin1(kPeopleGroupFields);
    switch (step.action) {
    case Action::Create: {
        QJsonObject group = groupBody(*item.sent, m_api);
        // The create body carries no resourceName or etag; the new group's own values come back in
        // the answer.
        group.remove(QStringLiteral("resourceName"));
        group.remove(QStringLiteral("etag"));
        return PeopleRequest{"POST",
                             QStringLiteral("v1/contactGroups"),
                             {},
                             {{QStringLiteral("contactGroup"), group},
                              {QStringLiteral("readGroupFields"), readFields}}};
    }
    // Both etag steps read only the group's metadata; takeGroup takes the etag out of the answer.
    case Action::FetchETag:
    case Action::CheckETag: {
        QUrlQuery query;
        peoplequery::add(query, QStringLiteral("groupFields"), QStringLiteral("metadata"));
        return PeopleRequest{"GET", path, query, {}};
    }
    case Action::Update: {
        QJsonObject group = groupBody(*item.sent, m_api);
        // The update names its group and sends the etag the entry had or that FetchETag fetched;
        // with neither, no etag is sent.
        group.insert(QStringLiteral("resourceName"), item.resourceName);
        if (item.etag)
            group.insert(QStringLiteral("etag"), *item.etag);
        return PeopleRequest{
            "PUT",
            path,
            {},
            {{QStringLiteral("contactGroup"), group},
             {QStringLiteral("updateGroupFields"), QLatin1String(kPeopleGroupUpdateFields)},
             {QStringLiteral("readGroupFields"), readFields}}};
    }
    case Action::Delete: {
        // The members stay contacts: only the group goes.
        QUrlQuery query;
        peoplequery::add(query, QStringLiteral("deleteContacts"), QStringLiteral("false"));
        return PeopleRequest{"DELETE", path, query, {}};
    }
    // Lists the account's groups up to 1000 per page; m_findPage holds the token of the page to
    // read, and is empty for the first page.
    case Action::FindCreated: {
        QUrlQuery query;
        peoplequery::add(query, QStringLiteral("groupFields"), readFields);
        peoplequery::add(query, QStringLiteral("pageSize"), QStringLiteral("1000"));
        if (!m_findPage.isEmpty())
            peoplequery::add(query, QStringLiteral("pageToken"), m_findPage);
        return PeopleRequest{"GET", QStringLiteral("v1/contactGroups"), query, {}};
    }
    // Reads the group whose update was lost, with the same fields an update answer would carry.
    case Action::ReadUpdated: {
        QUrlQuery query;
        peoplequery::add(query, QStringLiteral("groupFields"), readFields);
        return PeopleRequest{"GET", path, query, {}};
    }
    }
    return std::nullopt;
}

void PeopleGroupBatch::takeReply(int httpStatus, const QByteArray &body)
{
    // A reply while no call is due is ignored.
    if (!request())
        return;
    // m_next is advanced before the handlers run, so a step one of them inserts at m_next, such as
    // the next FindCreated page, becomes the next call.
    const Step step = m_steps[m_next++];
    if (step.action == Action::FindCreated || step.action == Action::ReadUpdated)
        takeLostOutcome(step, httpStatus, body);
    else if (isSuccess(httpStatus))
        takeGroup(step, body);
    else
        takeFailure(step, httpStatus, body);
    skipSettled();
}

void PeopleGroupBatch::takeLostWrite()
{
    const std::optional<PeopleRequest> sent = request();
    if (!sent)
        return;
    const Step step = m_steps[m_next];
    // Only a create or an update is read back. Any other lost call, an etag read or a delete, is
    // taken as a 503 reply and goes through the usual failure path.
    if (step.action != Action::Create && step.action != Action::Update)
        return takeReply(503, {});
    ++m_next;
    // The body as sent is kept by item, and FindCreated and ReadUpdated compare the server's state
    // against it.
    m_lostWrites[step.item] = sent->body.value(QStringLiteral("contactGroup")).toObject();
    // Each lost create starts its search at the first page of the group list.
    m_findPage.clear();
    const Action read = step.action == Action::Create ? Action::FindCreated : Action::ReadUpdated;
    // The read step goes right after the lost one, ahead of every later step.
    m_steps.insert(m_steps.begin() + qsizetype(m_next), Step{step.item, read});
}

void PeopleGroupBatch::takeLostOutcome(const Step &step, int httpStatus, const QByteArray &body)
{
    PeopleBatchItem &item = m_items[step.item];
    // A failed read leaves the write's outcome unknown, so m_applied is set: from here on, a
    // service failure settles only its own entry instead of failing the batch.
    if (!isSuccess(httpStatus)) {
        // The write may have been applied all the same: its entry alone is left unsettled.
        m_applied = true;
        // A 404 when reading an updated group means the group is gone; any other failure is 503
        // with the unknown-outcome text.
        item.status = step.action == Action::ReadUpdated && httpStatus == 404
                          ? GDataBatchStatus{404, peoplebatchitems::kNotFound, {}}
                          : GDataBatchStatus{503, kUnknownOutcome, {}};
        m_lostWrites.erase(step.item);
        return;
    }
    // An answer that does not parse becomes an empty object. FindCreated then finds no group and
    // no next page, and ReadUpdated sees no etag.
    const QJsonObject read = peoplejson::parseObject(body).value_or(QJsonObject());
    if (step.action == Action::FindCreated)
        takeFoundCreate(step, read);
    else
        takeReadUpdate(step, read);
}

// Google keeps user group names unique, so the group of the name sent is the one the lost create
// made; none of that name after the last page means the create never happened.
void PeopleGroupBatch::takeFoundCreate(const Step &step, const QJsonObject &page)
{
    // takeLostWrite stored this item's body, and it stays stored until one of the branches below
    // erases it, so operator[] finds it.
    const QString name = m_lostWrites[step.item].value(QStringLiteral("name")).toString();
    for (const QJsonValue &value : page.value(QStringLiteral("contactGroups")).toArray()) {
        const QJsonObject group = value.toObject();
        if (group.value(QStringLiteral("groupType")).toString() ==
                QLatin1String(kPeopleGroupTypeUser) &&
            group.value(QStringLiteral("name")).toString() == name) {
            m_lostWrites.erase(step.item);
            return succeed(m_items[step.item], group, true);
        }
    }
    const QString next = page.value(QStringLiteral("nextPageToken")).toString();
    // The next page is read by putting this same step back at m_next. A token equal to the one
    // just used ends the search, so a repeating token cannot loop. Example: two pages with no
    // match on either give two FindCreated calls, then 503 not applied.
    if (!next.isEmpty() && next != m_findPage) {
        m_findPage = next;
        m_steps.insert(m_steps.begin() + qsizetype(m_next), step);
        return;
    }
    // No user group of the name sent was found on any page, so the create is taken as never
    // applied.
    m_items[step.item].status = {503, kNotApplied, {}};
    m_lostWrites.erase(step.item);
}

// A group whose etag moved and that holds every value sent took the update; one whose etag did
// not move never saw it and fails as the call did, for the next run to send; any other was
// changed by someone else in between.
void PeopleGroupBatch::takeReadUpdate(const Step &step, const QJsonObject &group)
{
    // The body is copied before the erase below, which would otherwise free it.
    const QJsonObject sent = m_lostWrites[step.item];
    m_lostWrites.erase(step.item);
    PeopleBatchItem &item = m_items[step.item];
    const auto etag = peoplejson::stringValue(group, QStringLiteral("etag"));
    // Example: sent etag e1 and read e1 gives 503 not applied. Read e2 holding every update field
    // as sent gives success. Read e2 with another name gives 412.
    if (etag == peoplejson::stringValue(sent, QStringLiteral("etag")))
        item.status = {503, kNotApplied, {}};
    else if (peoplewriteoutcome::shows(group, sent,
                                       QString::fromLatin1(kPeopleGroupUpdateFields).split(u',')))
        succeed(item, group, false);
    else
        item.status = {412, kStale, {}};
}

void PeopleGroupBatch::takeFailure(const Step &step, int httpStatus, const QByteArray &body)
{
    const GDataError error = peopleerrors::errorForReply(httpStatus, body);
    // Before anything was applied, a service failure fails the batch: m_failure stops request(),
    // and no item gets a status.
    if (!m_applied && isServiceFailure(error)) {
        m_failure = error;
        return;
    }
    PeopleBatchItem &item = m_items[step.item];
    const bool check = step.action == Action::FetchETag || step.action == Action::CheckETag;
    // A 404 on an etag read gives the not-found status. Every other error keeps its own code and
    // Google's reason.
    item.status = check && error.code == 404
                      ? GDataBatchStatus{404, peoplebatchitems::kNotFound, {}}
                      : statusOf(error);
}

void PeopleGroupBatch::takeGroup(const Step &step, const QByteArray &body)
{
    PeopleBatchItem &item = m_items[step.item];
    const QJsonObject group = peoplejson::parseObject(body).value_or(QJsonObject());
    switch (step.action) {
    case Action::FetchETag:
        // Stores whatever etag came back, possibly none, and leaves the item unsettled so that its
        // Update runs next.
        item.etag = peoplejson::stringValue(group, QStringLiteral("etag"));
        return;
    case Action::CheckETag:
        // Compares with the etag the entry was sent with. A match leaves the item unsettled, so
        // its Delete is sent.
        if (peoplejson::stringValue(group, QStringLiteral("etag")) != item.etag)
            item.status = {412, kStale, {}};
        return;
    case Action::Delete:
        // After a delete, a later service failure no longer fails the batch but settles only its
        // own entry.
        m_applied = true;
        item.status = {200, QStringLiteral("Success"), {}};
        return;
    case Action::Create:
    case Action::Update:
    case Action::FindCreated:
    case Action::ReadUpdated:
        break;
    }
    succeed(item, group, step.action == Action::Create);
}

void PeopleGroupBatch::succeed(PeopleBatchItem &item, const QJsonObject &group, bool created)
{
    m_applied = true;
    const auto entry = peoplereader::groupFromContactGroup(group, m_api, m_projection);
    // m_applied is set even when the answer cannot be read, since the server accepted the write.
    // An answer without a group resource name gives 500 "unmatched result"; otherwise the read
    // group becomes the result, with 201 Created for a create and 200 Success for the rest.
    if (!entry) {
        qWarning("People: the answer for group %s names no group",
                 qPrintable(item.sent->title().value_or(item.resourceName)));
        item.status = {500, QStringLiteral("unmatched result"), {}};
        return;
    }
    item.result = *entry;
    item.status = {
        created ? 201u : 200u, created ? QStringLiteral("Created") : QStringLiteral("Success"), {}};
}

GDataFeedPtr PeopleGroupBatch::resultFeed() const
{
    auto feed = std::make_shared<GDataFeed>(GDataEntryBase::Kind::ContactGroup);
    for (const PeopleBatchItem &item : m_items) {
        // Gives one entry per sent item, in feed order: the group as read where there is one, else
        // a copy of the entry sent. Each echoes the sent batch id and operation. Items that a
        // failed batch never reached carry an empty status.
        GDataEntryPtr entry = item.result ? item.result : item.sent->copy();
        entry->setBatchID(item.sent->batchID());
        entry->setBatchOperation(item.operation);
        entry->setBatchStatus(item.status);
        feed->addEntry(entry);
    }
    return feed;
}
