#include "platform/gdata/people/peoplerecentwrites.h"

#include "platform/gdata/people/peoplereader.h"
#include "platform/gdata/people/peoplesourceaccess.h"

#include <QDateTime>
#include <QHash>

#include <map>
#include <set>

namespace peoplerecentwrites {

namespace {

constexpr qint64 kKeptForMs = 10 * 60 * 1000;

struct Record
{
    GDataPeopleSource source; // none for a deletion; read only when the record is applied
    QDateTime updated;
    qint64 keptAtMs = 0;
    quint64 sequence = 0; // the record's place in the order of keeping
};

// The records of one account and kind, by identifier, and their identifiers in the order they
// were kept, the oldest first, so the records that end by age or number are found without a walk.
struct Records
{
    std::map<QString, Record> byIdentifier;
    std::map<quint64, QString> byAge;
    quint64 nextSequence = 0;

    void erase(std::map<QString, Record>::iterator record)
    {
        byAge.erase(record->second.sequence);
        byIdentifier.erase(record);
    }

    // Drops the records past ten minutes, then the oldest past the most kept.
    void trim(qint64 nowMs)
    {
        while (!byAge.empty()) {
            const auto record = byIdentifier.find(byAge.begin()->second);
            if (nowMs - record->second.keptAtMs <= kKeptForMs && byIdentifier.size() <= kMostKept)
                return;
            erase(record);
        }
    }

    void keep(const QString &identifier, Record record)
    {
        const auto found = byIdentifier.find(identifier);
        if (found != byIdentifier.end())
            erase(found);
        const qint64 keptAtMs = record.keptAtMs;
        record.sequence = nextSequence++;
        byAge.emplace(record.sequence, identifier);
        byIdentifier.emplace(identifier, std::move(record));
        trim(keptAtMs);
    }
};

// By account and kind.
QHash<QString, Records> &records()
{
    static QHash<QString, Records> all;
    return all;
}

QString keyOf(const QString &account, GDataEntryBase::Kind kind)
{
    return account.toLower() + (kind == GDataEntryBase::Kind::Contact ? u'c' : u'g');
}

std::optional<GDataEntryPtr> entryOf(GDataEntryBase::Kind kind, const QJsonObject &json,
                                     const QString &api, const PeopleProjection &projection)
{
    if (kind == GDataEntryBase::Kind::Contact) {
        if (auto entry = peoplereader::contactFromPerson(json, api, projection))
            return GDataEntryPtr(*entry);
        return std::nullopt;
    }
    if (auto entry = peoplereader::groupFromContactGroup(json, api, projection))
        return GDataEntryPtr(*entry);
    return std::nullopt;
}

} // namespace

void keepWritten(const QString &account, const GDataEntryBase &entry)
{
    if (!PeopleSourceAccess::hasRead(entry.peopleSource()) || entry.identifier().isEmpty())
        return;
    records()[keyOf(account, entry.kind())].keep(
        entry.identifier(),
        {entry.peopleSource(), entry.updatedDate(), QDateTime::currentMSecsSinceEpoch()});
}

void keepDeleted(const QString &account, GDataEntryBase::Kind kind, const QString &identifier)
{
    records()[keyOf(account, kind)].keep(identifier, {{}, {}, QDateTime::currentMSecsSinceEpoch()});
}

void applyToList(const QString &account, GDataEntryBase::Kind kind, const QString &api,
                 const PeopleProjection &projection, std::vector<GDataEntryPtr> &entries)
{
    auto found = records().find(keyOf(account, kind));
    if (found == records().end())
        return;
    Records &kept = *found;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    kept.trim(now);
    std::map<QString, size_t> positions;
    // A person Google gave a new resource name is listed under it: a write kept under the old
    // one is of the same person, and the list, which knows of the change, is newer.
    std::set<QString> renamed;
    for (size_t i = 0; i < entries.size(); ++i) {
        positions[entries[i]->identifier()] = i;
        if (kind == GDataEntryBase::Kind::Contact) {
            for (const QString &previous :
                 static_cast<const GDataEntryContact &>(*entries[i]).previousIdentifiers())
                renamed.insert(previous);
        }
    }
    std::vector<bool> dropped(entries.size(), false);
    for (auto it = kept.byIdentifier.begin(); it != kept.byIdentifier.end();) {
        const auto listed = positions.find(it->first);
        const bool inList = listed != positions.end();
        const Record &record = it->second;
        bool ends = now - record.keptAtMs > kKeptForMs || renamed.count(it->first);
        if (!ends && !PeopleSourceAccess::hasRead(record.source)) {
            if (inList)
                dropped[listed->second] = true;
            else
                ends = true;
        } else if (!ends && (!inList || entries[listed->second]->updatedDate() < record.updated)) {
            if (auto entry =
                    entryOf(kind, PeopleSourceAccess::read(record.source), api, projection)) {
                if (inList)
                    entries[listed->second] = *entry;
                else
                    entries.push_back(*entry);
            }
        } else {
            ends = true;
        }
        if (ends)
            kept.erase(it++);
        else
            ++it;
    }
    std::vector<GDataEntryPtr> kept_;
    for (size_t i = 0; i < entries.size(); ++i)
        if (i >= dropped.size() || !dropped[i])
            kept_.push_back(entries[i]);
    entries.swap(kept_);
}

void forgetAll()
{
    records().clear();
}

} // namespace peoplerecentwrites
