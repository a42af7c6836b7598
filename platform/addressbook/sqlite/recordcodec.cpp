#include "platform/addressbook/sqlite/recordcodec.h"

#include "platform/addressbook/group.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/addressbook/properties/propertyvalue.h"
#include "platform/addressbook/record.h"

#include <QDate>
#include <QDateTime>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr quint32 kFormat = 0x41420002; // "AB" and the format version

// Tags of the stored value kinds. Texts are UTF-8: the whole book is read at every start, and
// most of it is ASCII.
enum class Tag : quint8 {
    Invalid = 0,
    String = 1,
    Integer = 2,
    LongLong = 3,
    Real = 4,
    Date = 5,
    DateTime = 6,
    Data = 7,
    Dictionary = 8,
    Array = 9,
    Boolean = 10,
    MultiValue = 11,
};

class Writer
{
public:
    Writer() = default;
    // Writes into buffer's room from its start: the encoder of many records reuses one buffer
    // rather than growing a new one for each.
    explicit Writer(QByteArray buffer)
        : m_data(std::move(buffer))
    {
        m_data.resize(0);
    }

    void integer(qint64 value) { raw(&value, sizeof value); }
    void count(qsizetype value) { integer(qint64(value)); }
    void tag(Tag value) { m_data.append(char(value)); }
    void bytes(const QByteArray &value)
    {
        count(value.size());
        m_data.append(value);
    }
    // The UTF-8 bytes and their count, encoded in place: a UTF-8 copy of each text first cost an
    // allocation for every name and value of every person a download writes. A text with any
    // surrogate takes the copy still, where a lone half becomes "?" as books have always held it
    // (the encoder would write U+FFFD).
    void text(const QString &value)
    {
        if (std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isSurrogate(); })) {
            bytes(value.toUtf8());
            return;
        }
        const qsizetype countAt = m_data.size();
        const qsizetype textAt = countAt + qsizetype(sizeof(qint64));
        m_data.resize(textAt + value.size() * 3);
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        const char *end = utf8.appendToBuffer(m_data.data() + textAt, value);
        const qint64 length = end - (m_data.constData() + textAt);
        std::memcpy(m_data.data() + countAt, &length, sizeof length);
        m_data.resize(textAt + length);
    }
    void real(double value) { raw(&value, sizeof value); }

    void value(const QVariant &value)
    {
        switch (value.metaType().id()) {
        case QMetaType::QString:
            tag(Tag::String);
            text(*static_cast<const QString *>(value.constData()));
            break;
        case QMetaType::Int:
            tag(Tag::Integer);
            integer(value.toInt());
            break;
        case QMetaType::LongLong:
            tag(Tag::LongLong);
            integer(value.toLongLong());
            break;
        case QMetaType::Double:
            tag(Tag::Real);
            real(value.toDouble());
            break;
        case QMetaType::Bool:
            tag(Tag::Boolean);
            integer(value.toBool() ? 1 : 0);
            break;
        case QMetaType::QDate:
            tag(Tag::Date);
            integer(value.toDate().toJulianDay());
            break;
        case QMetaType::QDateTime:
            tag(Tag::DateTime);
            integer(value.toDateTime().toMSecsSinceEpoch());
            break;
        case QMetaType::QByteArray:
            tag(Tag::Data);
            bytes(value.toByteArray());
            break;
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            tag(Tag::Dictionary);
            count(map.size());
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                text(it.key());
                this->value(it.value());
            }
            break;
        }
        // Texts held inside a dictionary or list are a list too, and read back as one.
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            const QVariantList list = value.toList();
            tag(Tag::Array);
            count(list.size());
            for (const QVariant &item : list)
                this->value(item);
            break;
        }
        default:
            if (const MultiValue *held = multiValueIn(value))
                multiValue(*held);
            else
                tag(Tag::Invalid);
        }
    }

    void multiValue(const MultiValue &value)
    {
        tag(Tag::MultiValue);
        integer(qint64(value.propertyType()));
        text(value.primaryIdentifier());
        count(value.count());
        for (const MultiValueEntry &entry : value.entries()) {
            text(entry.identifier);
            text(entry.label);
            this->value(entry.value);
        }
    }

    // A count and the texts, written through the form the set keeps of its first identifiers.
    void ids(const OrderedIdSet &ids)
    {
        OrderedIdSet::StoredForm &form = ids.storedForm();
        const QStringList &list = ids.list();
        if (form.ids > list.size())
            form = {};
        if (form.ids < list.size()) {
            Writer rest;
            for (qsizetype i = form.ids; i < list.size(); ++i)
                rest.text(list.at(i));
            form.bytes.append(rest.m_data);
            form.ids = list.size();
        }
        count(form.ids);
        m_data.append(form.bytes);
    }

    // The bytes written, in an array of their own size, and the buffer to write the next into.
    QByteArray exactResult() const { return QByteArray(m_data.constData(), m_data.size()); }
    QByteArray takeBuffer() { return std::move(m_data); }

private:
    void raw(const void *data, std::size_t size)
    {
        m_data.append(static_cast<const char *>(data), qsizetype(size));
    }

    QByteArray m_data;
};

// One more list, dictionary or multi-value entered by a reading walker while it lives: past the
// deepest nesting a value may have, the data is damaged.
template <typename Walker> class Level
{
public:
    explicit Level(Walker &walker)
        : m_walker(walker)
    {
        if (++walker.m_depth > kMaxValueNesting)
            walker.m_ok = false;
    }
    ~Level() { --m_walker.m_depth; }
    Level(const Level &) = delete;
    Level &operator=(const Level &) = delete;

private:
    Walker &m_walker;
};

// Reads what Writer wrote; any read past the end or of an unknown tag marks the whole record
// unreadable rather than guessing.
class Reader
{
public:
    explicit Reader(QByteArrayView data)
        : m_data(data)
    {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_position == m_data.size(); }

    qint64 integer()
    {
        qint64 value = 0;
        raw(&value, sizeof value);
        return value;
    }

    qsizetype count()
    {
        const qint64 value = integer();
        // A count can never exceed the bytes left; this also stops absurd allocations.
        if (value < 0 || value > m_data.size() - m_position) {
            m_ok = false;
            return 0;
        }
        return qsizetype(value);
    }

    Tag tag()
    {
        if (!need(1))
            return Tag::Invalid;
        return static_cast<Tag>(m_data.at(m_position++));
    }

    QByteArray bytes()
    {
        const qsizetype size = count();
        if (!need(size))
            return {};
        QByteArray value(m_data.data() + m_position, size);
        m_position += size;
        return value;
    }

    QString text()
    {
        const qsizetype size = count();
        if (!need(size))
            return {};
        QString value = QString::fromUtf8(m_data.data() + m_position, size);
        m_position += size;
        return value;
    }

    double real()
    {
        double value = 0;
        raw(&value, sizeof value);
        return value;
    }

    QVariant value() { return valueOfTag(tag()); }

    QStringList texts()
    {
        QStringList values;
        const qsizetype size = count();
        for (qsizetype i = 0; i < size && m_ok; ++i)
            values.append(text());
        return values;
    }

private:
    QVariant valueOfTag(Tag tag)
    {
        switch (tag) {
        case Tag::Invalid:
            return {};
        case Tag::String:
            return text();
        case Tag::Integer:
            return int(integer());
        case Tag::LongLong:
            return qlonglong(integer());
        case Tag::Real:
            return real();
        case Tag::Boolean:
            return integer() != 0;
        case Tag::Date:
            return QDate::fromJulianDay(integer());
        case Tag::DateTime:
            return QDateTime::fromMSecsSinceEpoch(integer(), Qt::UTC);
        case Tag::Data:
            return bytes();
        case Tag::Dictionary: {
            const Level level(*this);
            QVariantMap map;
            const qsizetype size = m_ok ? count() : 0;
            for (qsizetype i = 0; i < size && m_ok; ++i) {
                const QString key = text();
                map.insert(key, value());
            }
            return map;
        }
        case Tag::Array: {
            const Level level(*this);
            QVariantList list;
            const qsizetype size = m_ok ? count() : 0;
            for (qsizetype i = 0; i < size && m_ok; ++i)
                list.append(value());
            return list;
        }
        case Tag::MultiValue: {
            const Level level(*this);
            return m_ok ? QVariant::fromValue(multiValue()) : QVariant();
        }
        }
        m_ok = false;
        return {};
    }

    MultiValue multiValue()
    {
        const auto type = static_cast<PropertyType>(integer());
        const QString primary = text();
        const qsizetype size = count();
        QList<MultiValueEntry> entries;
        entries.reserve(size);
        for (qsizetype i = 0; i < size && m_ok; ++i) {
            MultiValueEntry entry;
            entry.identifier = text();
            entry.label = text();
            entry.value = value();
            entries.append(std::move(entry));
        }
        return MultiValue::fromEntries(type, std::move(entries), primary);
    }

    bool need(qsizetype size)
    {
        if (!m_ok || size < 0 || size > m_data.size() - m_position)
            m_ok = false;
        return m_ok;
    }

    void raw(void *out, std::size_t size)
    {
        if (need(qsizetype(size))) {
            std::memcpy(out, m_data.data() + m_position, size);
            m_position += qsizetype(size);
        }
    }

    friend class Level<Reader>;

    QByteArrayView m_data;
    qsizetype m_position = 0;
    int m_depth = 0;
    bool m_ok = true;
};

// Walking what Writer wrote as Reader reads it, with the same checks, and making nothing of it:
// the whole book is checked at open, and its people are decoded only when they are looked at.
// Each step takes where it stands and gives where the next begins, or null where Reader would
// fail: the position stays in a register over the 25,000 persons of a large book.
namespace skim {

const char *integer(const char *at, const char *end)
{
    return end - at < qsizetype(sizeof(qint64)) ? nullptr : at + sizeof(qint64);
}

// A count can never exceed the bytes left after it.
const char *count(const char *at, const char *end, qsizetype &size)
{
    qint64 value = 0;
    if (end - at < qsizetype(sizeof value))
        return nullptr;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    // A negative count compares as larger than any number of bytes left.
    if (quint64(value) > quint64(end - at))
        return nullptr;
    size = qsizetype(value);
    return at;
}

// Texts and data: their bytes are never looked at, as a text decodes whatever its bytes.
const char *bytes(const char *at, const char *end)
{
    qsizetype size = 0;
    at = count(at, end, size);
    return at ? at + size : nullptr;
}

const char *value(const char *at, const char *end, int depth);

// Most values are texts: they are skipped here without a call.
inline const char *item(const char *at, const char *end, int depth)
{
    if (at != end && static_cast<Tag>(*at) == Tag::String)
        return bytes(at + 1, end);
    return value(at, end, depth);
}

const char *value(const char *at, const char *end, int depth)
{
    if (at == end)
        return nullptr;
    const auto tag = static_cast<Tag>(*at++);
    switch (tag) {
    case Tag::Invalid:
        return at;
    case Tag::String:
    case Tag::Data:
        return bytes(at, end);
    case Tag::Integer:
    case Tag::LongLong:
    case Tag::Real:
    case Tag::Boolean:
    case Tag::Date:
    case Tag::DateTime:
        return integer(at, end);
    case Tag::Dictionary:
    case Tag::Array:
    case Tag::MultiValue:
        break;
    default:
        return nullptr;
    }
    // One more list, dictionary or multi-value entered.
    if (++depth > kMaxValueNesting)
        return nullptr;
    qsizetype size = 0;
    if (tag == Tag::MultiValue) {
        at = integer(at, end);              // the property type
        at = at ? bytes(at, end) : nullptr; // the primary identifier
        at = at ? count(at, end, size) : nullptr;
        for (qsizetype i = 0; i < size && at; ++i) {
            at = bytes(at, end);                // identifier
            at = at ? bytes(at, end) : nullptr; // label
            at = at ? item(at, end, depth) : nullptr;
        }
        return at;
    }
    at = count(at, end, size);
    for (qsizetype i = 0; i < size && at; ++i) {
        if (tag == Tag::Dictionary)
            at = bytes(at, end); // the key
        at = at ? item(at, end, depth) : nullptr;
    }
    return at;
}

const char *texts(const char *at, const char *end)
{
    qsizetype size = 0;
    at = count(at, end, size);
    for (qsizetype i = 0; i < size && at; ++i)
        at = bytes(at, end);
    return at;
}

} // namespace skim

} // namespace

QByteArray RecordCodec::encode(const Record &record)
{
    // A save encodes thousands of persons in a row: grown once, the buffer serves them all, and
    // each result is one allocation of its own size. A buffer grown past a person's size, by a
    // group of many members, is not kept.
    constexpr qsizetype kKeptBufferBytes = 64 * 1024;
    thread_local QByteArray spare;
    Writer out(std::exchange(spare, {}));
    out.integer(kFormat);
    const PropertyValues &values = record.values();
    out.count(values.size());
    for (const auto &[name, value] : values.entries()) {
        out.text(name);
        out.value(value);
    }
    if (const auto *group = dynamic_cast<const Group *>(&record)) {
        out.ids(group->m_memberIds);
        out.ids(group->m_subgroupIds);
        out.bytes(group->m_criteria ? group->m_criteria->toJson() : QByteArray());
    }
    QByteArray encoded = out.exactResult();
    if (QByteArray buffer = out.takeBuffer(); buffer.capacity() <= kKeptBufferBytes)
        spare = std::move(buffer);
    return encoded;
}

namespace {

// A record's stored form, read whole before anything of a record changes.
struct DecodedRecord
{
    PropertyValues values;
    QStringList members;
    QStringList subgroups;
    QByteArray criteria;
};

std::optional<DecodedRecord> decoded(QByteArrayView data, bool isGroup)
{
    Reader in(data);
    if (in.integer() != kFormat)
        return std::nullopt;
    DecodedRecord record;
    const qsizetype count = in.count();
    record.values.reserve(count);
    for (qsizetype i = 0; i < count && in.ok(); ++i) {
        const QString name = in.text();
        record.values.insert(name, in.value());
    }
    if (isGroup && in.ok()) {
        record.members = in.texts();
        record.subgroups = in.texts();
        record.criteria = in.bytes();
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return record;
}

// Whether decoded() would read the data, checked without making any value.
bool readable(QByteArrayView data, bool isGroup)
{
    const char *at = data.data();
    const char *const end = at + data.size();
    qint64 format = 0;
    if (end - at < qsizetype(sizeof format))
        return false;
    std::memcpy(&format, at, sizeof format);
    if (format != kFormat)
        return false;
    qsizetype count = 0;
    at = skim::count(at + sizeof format, end, count);
    for (qsizetype i = 0; i < count && at; ++i) {
        at = skim::bytes(at, end); // the property name
        at = at ? skim::item(at, end, 0) : nullptr;
    }
    if (isGroup && at) {
        at = skim::texts(at, end);
        at = at ? skim::texts(at, end) : nullptr;
        at = at ? skim::bytes(at, end) : nullptr;
    }
    return at == end;
}

} // namespace

bool RecordCodec::decodeInto(Record &record, const QByteArray &data)
{
    auto *group = dynamic_cast<Group *>(&record);
    std::optional<DecodedRecord> stored = decoded(data, group != nullptr);
    if (!stored)
        return false;
    if (group) {
        group->m_memberIds = stored->members;
        group->m_subgroupIds = stored->subgroups;
        group->m_criteria =
            stored->criteria.isEmpty() ? std::nullopt : SearchElement::fromJson(stored->criteria);
    }
    record.m_values = std::move(stored->values);
    record.m_storedValues = {};
    record.m_storedBlock = QByteArray();
    return true;
}

void RecordCodec::keepEncoded(Record &record, const QByteArray &data)
{
    keepEncoded(record, data, data);
}

void RecordCodec::keepEncoded(Record &record, const QByteArray &block, QByteArrayView data)
{
    if (record.recordClass() != RecordClass::Person)
        return;
    record.m_values = PropertyValues();
    record.m_storedBlock = block;
    record.m_storedValues = data;
}

void RecordCodec::decodeValues(QByteArrayView data, PropertyValues &values)
{
    if (std::optional<DecodedRecord> stored = decoded(data, false))
        values = std::move(stored->values);
}

std::optional<qint64> RecordCodec::storedInteger(QByteArrayView data, QByteArrayView utf8Name)
{
    const char *at = data.data() + sizeof(qint64); // past the format
    const char *const end = data.data() + data.size();
    qsizetype count = 0;
    at = skim::count(at, end, count);
    for (qsizetype i = 0; i < count && at; ++i) {
        qsizetype size = 0;
        at = skim::count(at, end, size);
        if (!at)
            break;
        const QByteArrayView name(at, size);
        at += size;
        if (name != utf8Name) {
            at = skim::item(at, end, 0);
            continue;
        }
        const auto tag = at != end ? static_cast<Tag>(*at) : Tag::Invalid;
        if ((tag != Tag::Integer && tag != Tag::LongLong) || !skim::integer(at + 1, end))
            break;
        qint64 value = 0;
        std::memcpy(&value, at + 1, sizeof value);
        return value;
    }
    return std::nullopt;
}

bool RecordCodec::isReadable(QByteArrayView data, bool isGroup)
{
    return readable(data, isGroup);
}
