/*
 * Reads property lists, binary or XML, into QVariant trees and writes QVariant trees as XML, with
 * libplist doing the parsing and the writing. read() first runs BinaryCheck or XmlCheck over the
 * raw bytes. Both charge every value and every text or data byte to a Spending against the Limits
 * given to read, and both enforce kMaxDepth, so libplist only ever sees lists that passed.
 * toVariant then turns the library's tree into Qt values; an XML list whose top value is an array
 * is parsed one item at a time through xmlArray. Writing goes through fromVariant and xmlData, and
 * writeThrough puts the bytes in place through a DurableFile.
 */
#include "foundation/propertylist.h"

#include "platform/defaults/durablefile.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <plist/plist.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace propertylist {

namespace {

// The deepest nesting of arrays and dictionaries allowed, shared by BinaryCheck's walk, XmlCheck
// and fromVariant, so a list this code writes can also be read back.
constexpr int kMaxDepth = 512;
// The format counts seconds from 2001-01-01 00:00:00 UTC, which is this many after 1970.
constexpr qint64 kFormatEpoch = 978307200;
// libplist keeps a date's seconds in 32 signed bits.
constexpr double kMinDateSeconds = std::numeric_limits<qint32>::min();
// Together with kMinDateSeconds, this bounds the seconds counted from 2001 that both checks
// accept.
constexpr double kMaxDateSeconds = std::numeric_limits<qint32>::max();

// The deleter that lets PlistPtr free a whole libplist tree with plist_free; fromList and fromMap
// release() a child once its parent node owns it.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Stores why only when the caller passed an error string, and returns false so checks can end with
// "return fail(...)"; the functions returning optionals call it and then return nullopt.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Adds the 2001 epoch and turns microseconds into whole milliseconds, dropping the rest: 0 seconds
// and 1500 microseconds give 2001-01-01T00:00:00.001 UTC.
QDateTime dateFromFormatSeconds(qint64 seconds, qint64 microseconds)
{
    return QDateTime::fromMSecsSinceEpoch((kFormatEpoch + seconds) * 1000 + microseconds / 1000,
                                          QTimeZone::utc());
}

// A dictionary whose only key is CF$UID is the form a keyed-archive reference takes. toVariant
// refuses to read one, and fromMap refuses to write one.
bool isUidDictionary(const QStringList &keys)
{
    return keys.size() == 1 && keys.front() == QLatin1String("CF$UID");
}

// What a list makes, counted against its limits as a check walks it, before anything is made.
class Spending
{
public:
    // Keeps the limits by reference, so the Limits passed to read must outlive the check that owns
    // this Spending.
    Spending(const Limits &limits, QString *error)
        : m_limits(limits)
        , m_error(error)
    {}

    // Counts one more value against limits.values and restarts the per-value byte count, so the
    // bytes() calls that follow are charged to this value.
    bool value()
    {
        if (++m_values > m_limits.values)
            return fail(m_error,
                        QStringLiteral("the list makes more than %1 values").arg(m_limits.values));
        m_valueBytes = 0;
        return true;
    }
    // More bytes of the text or data of the value last counted.
    bool bytes(quint64 size)
    {
        m_valueBytes += size;
        m_bytes += size;
        // Both sums grow before either test. With valueBytes 100, bytes(60) and then bytes(60) for
        // the same value fails here, though each piece alone fits; XmlCheck relies on this for
        // text that arrives in several pieces.
        if (m_valueBytes > m_limits.valueBytes)
            return fail(m_error, QStringLiteral("a text or data value longer than %1 bytes")
                                     .arg(m_limits.valueBytes));
        if (m_bytes > m_limits.bytes)
            return fail(
                m_error,
                QStringLiteral("texts and data of more than %1 bytes in all").arg(m_limits.bytes));
        return true;
    }

private:
    const Limits &m_limits;
    QString *m_error;
    // Running counts: values so far, bytes of the value now being read, and bytes of all texts and
    // data together.
    quint64 m_values = 0;
    quint64 m_valueBytes = 0;
    quint64 m_bytes = 0;
};

// ---------------------------------------------------------------------------------------------
// Binary lists. libplist expands every reference into a copy of its own and trusts the offsets,
// so the structure is walked here first: offsets and lengths inside the data, no object inside
// itself, the depth and the number of values the expansion makes, and only kinds of value that
// come back whole.

class BinaryCheck
{
public:
    // Keeps a reference to data, so run() must finish while the array lives.
    BinaryCheck(const QByteArray &data, const Limits &limits, QString *error)
        : m_data(data)
        , m_spending(limits, error)
        , m_error(error)
    {}

    // The trailer comes first because objectAt, reference and inObjects depend on the sizes, the
    // object count and the table offset that it reads.
    bool run()
    {
        if (!readTrailer())
            return false;
        return walk();
    }

private:
    // One decoded object marker; objectAt fills it, and for a sized kind whose low nibble is 0xf
    // it reads the real count from the integer object that follows.
    struct Object
    {
        quint8 kind = 0;     // high nibble of the marker
        quint8 info = 0;     // low nibble
        quint64 payload = 0; // offset of the bytes after the marker and length
        quint64 count = 0;   // elements, bytes or characters, as the kind has it
    };

    // An array or dictionary being walked: its references lie at refs, one after the other.
    struct Frame
    {
        // The object's index, cleared from onPath when the frame is popped.
        quint64 index;
        // The byte offset of the first reference. A dictionary's references hold count keys first,
        // then count values.
        quint64 refs;
        // The number of references to enter; for a dictionary this is twice its entry count.
        quint64 count;
        // The next reference to enter; the frame is finished when it reaches count.
        quint64 next = 0;
    };

    const uchar *bytes() const { return reinterpret_cast<const uchar *>(m_data.constData()); }

    bool damaged(const char *what)
    {
        return fail(m_error,
                    QStringLiteral("damaged binary property list: %1").arg(QLatin1String(what)));
    }

    // Reads size bytes at offset, most significant first: bytes 0x01 0x02 with size 2 give 258. It
    // does no bounds check of its own, so every call comes after the trailer's size test or an
    // inObjects test.
    quint64 bigEndian(quint64 offset, unsigned size) const
    {
        quint64 value = 0;
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | bytes()[offset + i];
        return value;
    }

    // True when [offset, offset + size) lies among the objects, before the offset table.
    bool inObjects(quint64 offset, quint64 size) const
    {
        // Written as a subtraction so offset + size cannot overflow: offset 10 and size 5 with the
        // table at 12 fail, since 5 > 12 - 10.
        return offset <= m_tableOffset && size <= m_tableOffset - offset;
    }

    // The last 32 bytes hold, from byte 6 on, the offset size, the reference size, the object
    // count, the top object's index and the offset table's position. Each of these is checked
    // before any object is read.
    bool readTrailer()
    {
        const quint64 size = quint64(m_data.size());
        // Needs 8 bytes of header and 32 of trailer at least. read() sends anything starting with
        // "bplist" here, so another version fails at this point.
        if (size < 8 + 32 || !m_data.startsWith("bplist00"))
            return damaged("too short or not version 00");
        const quint64 trailer = size - 32;
        m_offsetSize = bytes()[trailer + 6];
        m_refSize = bytes()[trailer + 7];
        m_objectCount = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        auto validSize = [](unsigned n) {
            return n == 1 || n == 2 || n == 4 || n == 8;
        };
        if (!validSize(m_offsetSize) || !validSize(m_refSize))
            return damaged("bad trailer");
        // The offset table must lie between the header and the trailer and hold an entry for every
        // object. Dividing rather than multiplying keeps this test free of overflow.
        if (m_objectCount == 0 || m_top >= m_objectCount || m_tableOffset < 8 ||
            m_tableOffset > trailer || m_objectCount > (trailer - m_tableOffset) / m_offsetSize)
            return damaged("bad trailer");
        // A reference of n bytes can name at most 2^(8n) objects: with 1-byte references, 257
        // objects are refused.
        if (m_refSize < 8 && m_objectCount > (quint64(1) << (8 * m_refSize)))
            return damaged("bad trailer");
        return true;
    }

    // Looks index up in the offset table and decodes the marker found there. The caller must
    // ensure index < m_objectCount; readTrailer does this for the top object, and checkChildren
    // for every reference.
    bool objectAt(quint64 index, Object *object)
    {
        const quint64 offset = bigEndian(m_tableOffset + index * m_offsetSize, m_offsetSize);
        // An offset below 8 would point into the "bplist00" header.
        if (offset < 8 || !inObjects(offset, 1))
            return damaged("object offset outside the objects");
        const quint8 marker = bytes()[offset];
        object->kind = marker >> 4;
        object->info = marker & 0x0f;
        object->payload = offset + 1;
        object->count = object->info;
        // Data, ASCII text, UTF-16 text, arrays and dictionaries keep their count in the low
        // nibble. When that nibble is 0xf, an integer object follows and holds the count.
        const bool sized = object->kind == 0x4 || object->kind == 0x5 || object->kind == 0x6 ||
                           object->kind == 0xa || object->kind == 0xd;
        if (sized && object->info == 0x0f) {
            if (!inObjects(object->payload, 1))
                return damaged("truncated length");
            const quint8 lengthMarker = bytes()[object->payload];
            // A length marker 0x1n holds a 2^n-byte integer. For the bytes 0x4f 0x11 0x01 0x00,
            // the count is 256 and the payload starts three bytes past the marker.
            const unsigned lengthSize = 1u << (lengthMarker & 0x0f);
            if ((lengthMarker >> 4) != 0x1 || lengthSize > 8 ||
                !inObjects(object->payload + 1, lengthSize))
                return damaged("bad length");
            object->count = bigEndian(object->payload + 1, lengthSize);
            object->payload += 1 + lengthSize;
        }
        return true;
    }

    // Checks an object that is neither an array nor a dictionary. Its bytes must lie among the
    // objects, its value must come back unchanged, and its text or data is charged to the
    // spending.
    bool checkScalar(const Object &object)
    {
        switch (object.kind) {
        case 0x0:
            // Only false (0x08) and true (0x09) are accepted; every other simple marker is
            // refused.
            if (object.info == 0x8 || object.info == 0x9)
                return true;
            return damaged("unknown simple value");
        case 0x1: {
            // Info 0 to 4 give sizes of 1, 2, 4, 8 and 16 bytes.
            if (object.info > 4)
                return damaged("bad integer size");
            const unsigned size = 1u << object.info;
            if (!inObjects(object.payload, size))
                return damaged("truncated integer");
            if (size == 16) {
                // Only the low 64 bits are kept: the high ones must merely extend the sign.
                const quint64 high = bigEndian(object.payload, 8);
                const quint64 low = bigEndian(object.payload + 8, 8);
                // The sign comes from the low half's top bit. A 16-byte -1 (all ones) passes,
                // while 2^64 (high 1, low 0) fails.
                const bool negative = low >> 63;
                if (high != (negative ? ~quint64(0) : 0))
                    return fail(m_error, QStringLiteral("an integer does not fit in 64 bits"));
            }
            return true;
        }
        case 0x2:
            // Info 2 is a 4-byte float and info 3 an 8-byte double.
            if (object.info != 2 && object.info != 3)
                return damaged("bad real size");
            if (!inObjects(object.payload, 1u << object.info))
                return damaged("truncated real");
            return true;
        case 0x3: {
            if (object.info != 3 || !inObjects(object.payload, 8))
                return damaged("bad date");
            // The 8 bytes are a big-endian double counting seconds from 2001; memcpy reinterprets
            // the assembled bits as that double.
            const quint64 bits = bigEndian(object.payload, 8);
            double seconds;
            std::memcpy(&seconds, &bits, sizeof seconds);
            // NaN and infinities fail. A fraction is accepted up to, but not including, one second
            // past the 32-bit maximum, because only the whole seconds need to fit.
            if (!std::isfinite(seconds) || seconds < kMinDateSeconds ||
                seconds >= kMaxDateSeconds + 1)
                return fail(m_error,
                            QStringLiteral("a date lies outside 1932-12-13 to 2069-01-19"));
            return true;
        }
        case 0x4:
            if (!inObjects(object.payload, object.count))
                return damaged("truncated data");
            // The bytes are charged here, before libplist copies them.
            return m_spending.bytes(object.count);
        case 0x5:
            if (!inObjects(object.payload, object.count))
                return damaged("truncated text");
            // A zero byte is refused here, as it is in every other reader and writer of text in
            // this file.
            if (std::memchr(bytes() + object.payload, 0, object.count))
                return fail(m_error, QStringLiteral("a text holds the character U+0000"));
            return m_spending.bytes(object.count);
        case 0x6:
            // Each UTF-16 unit is charged as two bytes.
            return checkUtf16(object) && m_spending.bytes(object.count * 2);
        case 0x8:
            // Kind 0x8 is a keyed-archive UID, refused here just as toVariant refuses PLIST_UID.
            return fail(m_error, QStringLiteral("keyed-archive references are not read"));
        default:
            return damaged("unknown kind of object");
        }
    }

    // The count is bounded by the table offset before it is doubled, so count * 2 cannot overflow.
    // Each high surrogate must be followed by a low one, which is then skipped; a lone low
    // surrogate fails.
    bool checkUtf16(const Object &object)
    {
        if (object.count > m_tableOffset / 2 || !inObjects(object.payload, object.count * 2))
            return damaged("truncated text");
        for (quint64 i = 0; i < object.count; ++i) {
            const quint16 unit = quint16(bigEndian(object.payload + 2 * i, 2));
            if (unit == 0)
                return fail(m_error, QStringLiteral("a text holds the character U+0000"));
            if (QChar::isHighSurrogate(unit)) {
                if (i + 1 == object.count ||
                    !QChar::isLowSurrogate(quint16(bigEndian(object.payload + 2 * (i + 1), 2))))
                    return damaged("a text is not valid UTF-16");
                ++i;
            } else if (QChar::isLowSurrogate(unit)) {
                return damaged("a text is not valid UTF-16");
            }
        }
        return true;
    }

    // The i-th reference of a list whose references start at refs, read as an object index.
    quint64 reference(quint64 refs, quint64 i) const
    {
        return bigEndian(refs + i * m_refSize, m_refSize);
    }

    // Checks that an array's or dictionary's reference list lies among the objects and names
    // existing objects, and that each dictionary key is a text. It then refills frame, keeping its
    // index, so walk can enter every reference in order.
    bool checkChildren(const Object &object, Frame *frame)
    {
        const bool isDict = object.kind == 0xd;
        const quint64 perEntry = isDict ? 2 : 1;
        // Dividing first keeps count * perEntry * m_refSize from overflowing.
        if (object.count > m_tableOffset / perEntry / m_refSize ||
            !inObjects(object.payload, object.count * perEntry * m_refSize))
            return damaged("truncated array or dictionary");
        *frame = {frame->index, object.payload, object.count * perEntry};
        for (quint64 i = 0; i < frame->count; ++i) {
            const quint64 child = reference(frame->refs, i);
            if (child >= m_objectCount)
                return damaged("reference to a missing object");
            Object key;
            // Keys are only checked for their kind here. walk later enters them like any other
            // reference, so they also count as values and their bytes are charged.
            if (isDict && i < object.count) {
                if (!objectAt(child, &key))
                    return false;
                if (key.kind != 0x5 && key.kind != 0x6)
                    return damaged("a dictionary key is not a text");
            }
        }
        return true;
    }

    // Depth first, as the expansion will go: each reference counts as one more value.
    bool walk()
    {
        // onPath marks the containers between the top and the current frame. Meeting one of them
        // again means the expansion would never end. An object reached again on another path is
        // simply walked and counted again.
        std::vector<bool> onPath(m_objectCount, false);
        std::vector<Frame> path;
        // Counts one value, refuses a cycle, and then either checks a scalar or pushes a frame for
        // a container. It returns false at the first failure.
        auto enter = [&](quint64 index) {
            if (!m_spending.value())
                return false;
            if (onPath[index])
                return damaged("an object holds itself");
            Object object;
            if (!objectAt(index, &object))
                return false;
            if (object.kind != 0xa && object.kind != 0xd)
                return checkScalar(object);
            // path holds only containers, so its size is the nesting depth: the 513th nested
            // container fails.
            if (path.size() >= size_t(kMaxDepth))
                return fail(m_error,
                            QStringLiteral("arrays and dictionaries nest more than %1 deep")
                                .arg(kMaxDepth));
            Frame frame{index, 0, 0};
            if (!checkChildren(object, &frame))
                return false;
            // The container is marked only after its children pass, and the mark is cleared when
            // its frame is popped.
            onPath[index] = true;
            path.push_back(std::move(frame));
            return true;
        };
        if (!enter(m_top))
            return false;
        while (!path.empty()) {
            // frame is a reference into path. enter may push and reallocate, but frame.next++ and
            // reference() are evaluated before enter runs, and the next turn takes back() afresh.
            Frame &frame = path.back();
            // Every reference has been entered, so leave the container; the same object may still
            // appear again under a sibling.
            if (frame.next == frame.count) {
                onPath[frame.index] = false;
                path.pop_back();
                continue;
            }
            if (!enter(reference(frame.refs, frame.next++)))
                return false;
        }
        return true;
    }

    const QByteArray &m_data;
    Spending m_spending;
    QString *m_error;
    // Read from the trailer by readTrailer; all are zero until it runs.
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_top = 0;
    quint64 m_tableOffset = 0;
};

// ---------------------------------------------------------------------------------------------
// XML lists. libplist's XML reader descends once per element and takes any text for a number, a
// date or data (a garbled integer reads as 0, a garbled date as 1970). So the text is read here
// first, strictly: elements nested no deeper than the limit, every value's text well formed.

class XmlCheck
{
public:
    XmlCheck(const QByteArray &data, const Limits &limits, QString *error)
        : m_text(data)
        , m_spending(limits, error)
        , m_error(error)
    {}

    // Alternates runs of text and pieces of markup from start to end. Text up to each '<' goes to
    // takeText, and takeMarkup moves m_pos past what it consumes.
    bool run()
    {
        // Any zero byte is refused up front, even one inside a comment.
        if (m_text.contains('\0'))
            return fail(m_error, QStringLiteral("a text holds the character U+0000"));
        while (m_pos < m_text.size()) {
            const qsizetype open = m_text.indexOf('<', m_pos);
            if (!takeText(open < 0 ? m_text.size() : open))
                return false;
            if (open < 0)
                break;
            m_pos = open;
            if (!takeMarkup())
                return false;
        }
        if (!m_open.isEmpty())
            return damaged(QStringLiteral("it ends inside an element"));
        if (!m_sawPlist)
            return damaged(QStringLiteral("it holds no plist element"));
        return true;
    }

    // Where each item of a list that is an array lies in the text, as offset and length; nothing
    // for a list that is not an array.
    const QList<std::pair<qsizetype, qsizetype>> &topItems() const { return m_topItems; }
    // True when the element directly inside plist was an array; read() then parses topItems one at
    // a time.
    bool isArray() const { return m_topIsArray; }

private:
    bool damaged(const QString &what)
    {
        return fail(m_error, QStringLiteral("damaged XML property list: %1").arg(what));
    }

    // The elements whose content is a value's text. key is among them, because its text is
    // collected and charged in the same way.
    static bool isScalar(const QByteArray &name)
    {
        return name == "string" || name == "key" || name == "integer" || name == "real" ||
               name == "date" || name == "data" || name == "true" || name == "false";
    }

    // Text inside a value element is charged and then decoded into m_value. Text anywhere else may
    // only be whitespace.
    bool takeText(qsizetype end)
    {
        const bool inValue = !m_open.isEmpty() && isScalar(m_open.back().name);
        // Counted before it is copied: one long text is refused without being made again.
        if (inValue && !m_spending.bytes(quint64(end - m_pos)))
            return false;
        const QByteArray piece = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        if (inValue)
            return appendDecoded(piece);
        if (!piece.trimmed().isEmpty())
            return damaged(QStringLiteral("text outside a value"));
        return true;
    }

    // Copies the text up to each '&' and decodes the reference that ends at the next ';': one of
    // the five named entities or a numeric one. For example, "a&lt;b" appends "a<b".
    bool appendDecoded(const QByteArray &piece)
    {
        qsizetype i = 0;
        while (i < piece.size()) {
            const qsizetype amp = piece.indexOf('&', i);
            if (amp < 0) {
                m_value += piece.mid(i);
                break;
            }
            m_value += piece.mid(i, amp - i);
            // A reference must end within the same piece. takeText stops at '<', so "&am" followed
            // by a tag fails.
            const qsizetype semi = piece.indexOf(';', amp);
            if (semi < 0)
                return damaged(QStringLiteral("an unfinished character reference"));
            const QByteArray name = piece.mid(amp + 1, semi - amp - 1);
            i = semi + 1;
            if (name == "lt")
                m_value += '<';
            else if (name == "gt")
                m_value += '>';
            else if (name == "amp")
                m_value += '&';
            else if (name == "quot")
                m_value += '"';
            else if (name == "apos")
                m_value += '\'';
            else if (!appendCharacterReference(name))
                return false;
        }
        return true;
    }

    // Accepts '#' followed by decimal digits, or "#x" followed by hex digits: "#65" and "#x41"
    // both give 'A', which is appended as UTF-8.
    bool appendCharacterReference(const QByteArray &name)
    {
        if (!name.startsWith('#') || name.size() < 2)
            return damaged(QStringLiteral("an unknown entity"));
        const bool hex = name.at(1) == 'x';
        const QByteArray digits = name.mid(hex ? 2 : 1);
        // At most 8 digits and no sign keep toUInt within range and refuse a "+" or "-" that it
        // might otherwise take.
        bool ok =
            !digits.isEmpty() && digits.size() <= 8 && digits.at(0) != '-' && digits.at(0) != '+';
        const uint code = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
        if (ok && code == 0)
            return fail(m_error, QStringLiteral("a text holds the character U+0000"));
        // Code points beyond U+10FFFF and surrogates name no character.
        if (!ok || code > 0x10ffff || QChar::isSurrogate(code))
            return damaged(QStringLiteral("a bad character reference"));
        const char32_t character = code;
        m_value += QString::fromUcs4(&character, 1).toUtf8();
        return true;
    }

    // Moves m_pos just past the next end marker, and fails with what when no such marker follows.
    bool skipPast(const char *end, const char *what)
    {
        const qsizetype at = m_text.indexOf(end, m_pos);
        if (at < 0)
            return damaged(QString::fromLatin1(what));
        m_pos = at + qsizetype(std::strlen(end));
        return true;
    }

    // Processing instructions, comments and a DOCTYPE are skipped. CDATA text is added raw,
    // without entity decoding, to the value now open. Anything else is taken as a tag.
    bool takeMarkup()
    {
        const QByteArrayView rest = QByteArrayView(m_text).sliced(m_pos);
        if (rest.startsWith("<?"))
            return skipPast("?>", "an unfinished processing instruction");
        if (rest.startsWith("<!--"))
            return skipPast("-->", "an unfinished comment");
        if (rest.startsWith("<![CDATA[")) {
            // start is the first byte after "<![CDATA["; after skipPast, m_pos - 3 is where "]]>"
            // begins.
            const qsizetype start = m_pos + 9;
            if (!skipPast("]]>", "an unfinished CDATA section"))
                return false;
            if (m_open.isEmpty() || !isScalar(m_open.back().name))
                return damaged(QStringLiteral("text outside a value"));
            if (!m_spending.bytes(quint64(m_pos - 3 - start)))
                return false;
            m_value += m_text.mid(start, m_pos - 3 - start);
            return true;
        }
        if (rest.startsWith("<!DOCTYPE"))
            return skipDoctype();
        return takeTag();
    }

    // Skips to the first '>' outside the brackets of an internal subset, so "<!DOCTYPE plist
    // [<!ENTITY a 'b'>]>" is skipped whole. Any entity declared there is still refused by
    // appendDecoded.
    bool skipDoctype()
    {
        int brackets = 0;
        for (qsizetype i = m_pos; i < m_text.size(); ++i) {
            const char c = m_text.at(i);
            if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
            else if (c == '>' && brackets <= 0) {
                m_pos = i + 1;
                return true;
            }
        }
        return damaged(QStringLiteral("an unfinished document type"));
    }

    // Finds the '>' that ends the tag at m_pos, ignoring any '>' inside quoted attribute values. A
    // '<' found first, or reaching the end of the text, gives -1.
    qsizetype tagEnd() const
    {
        char quote = 0;
        for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
            const char c = m_text.at(i);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            } else if (c == '<') {
                return -1;
            }
        }
        return -1;
    }

    // Handles "</name>", "<name ...>" and "<name/>". The name ends at the first space, so
    // attributes such as plist's version are passed over.
    bool takeTag()
    {
        const qsizetype end = tagEnd();
        if (end < 0)
            return damaged(QStringLiteral("an unfinished tag"));
        QByteArray tag = m_text.mid(m_pos + 1, end - m_pos - 1);
        // Recorded before m_pos moves, so openElement can note where a top array item's text
        // begins.
        m_tagStart = m_pos;
        m_pos = end + 1;
        if (tag.startsWith('/'))
            return closeElement(tag.mid(1).trimmed());
        // An empty element opens and closes at once: "<true/>" passes through both openElement and
        // closeElement.
        const bool empty = tag.endsWith('/');
        if (empty)
            tag.chop(1);
        qsizetype nameEnd = 0;
        while (nameEnd < tag.size() && !std::isspace(uchar(tag.at(nameEnd))))
            ++nameEnd;
        const QByteArray name = tag.left(nameEnd);
        if (!openElement(name))
            return false;
        return !empty || closeElement(name);
    }

    // Whether an element opened or closed now is an item of the list's array.
    bool isTopItemLevel() const { return m_open.size() == 2 && m_open.at(1).name == "array"; }

    // Checks that the element may stand here, counts it as a value (plist itself is not one),
    // tracks container depth, notes where a top item starts, and begins an empty value text.
    bool openElement(const QByteArray &name)
    {
        // Set before the later checks, but any failure fails run(), so read() only looks at the
        // flag after success.
        if (m_open.size() == 1 && name == "array")
            m_topIsArray = true;
        const bool container = name == "array" || name == "dict";
        if (name == "plist") {
            if (!m_open.isEmpty() || m_sawPlist)
                return damaged(QStringLiteral("a misplaced plist element"));
            m_sawPlist = true;
        } else if (!container && !isScalar(name)) {
            return damaged(QStringLiteral("an unknown element <%1>").arg(QString::fromUtf8(name)));
        } else if (m_open.isEmpty() || isScalar(m_open.back().name) || !takeChild(name)) {
            return damaged(QStringLiteral("a misplaced <%1>").arg(QString::fromUtf8(name)));
        }
        if (name != "plist" && !m_spending.value())
            return false;
        // m_depth counts the open arrays and dictionaries, so the 513th nested one fails.
        if (container && ++m_depth > kMaxDepth)
            return fail(
                m_error,
                QStringLiteral("arrays and dictionaries nest more than %1 deep").arg(kMaxDepth));
        // Tested before the push: with plist and the top array open, this element is one of the
        // array's items, starting at its '<'.
        if (isTopItemLevel())
            m_topItems.append({m_tagStart, 0});
        m_open.push_back({name});
        m_value.clear();
        return true;
    }

    // A dictionary holds keys each followed by one value; a plist holds one value.
    bool takeChild(const QByteArray &name)
    {
        // In a dictionary, keys and values must alternate, starting with a key, and awaitsValue
        // tracks this: key, string, key passes, while key, key fails. Elsewhere a key is refused,
        // and plist takes only one child.
        Open &parent = m_open.back();
        const bool key = name == "key";
        if (parent.name == "dict") {
            if (key == parent.awaitsValue)
                return false;
            parent.awaitsValue = key;
        } else if (key || (parent.name == "plist" && parent.children > 0)) {
            return false;
        }
        ++parent.children;
        return true;
    }

    // Must close the innermost open element. It records a top item's length, checks that a
    // dictionary ends on a value and that plist held exactly one, and then validates the value
    // text.
    bool closeElement(const QByteArray &name)
    {
        if (m_open.isEmpty() || m_open.back().name != name)
            return damaged(QStringLiteral("a mismatched </%1>").arg(QString::fromUtf8(name)));
        const Open closed = m_open.takeLast();
        // After the pop, with only plist and the array left open, the element just closed was a
        // top item. Its length runs from its '<' to just past this '>'.
        if (isTopItemLevel())
            m_topItems.back().second = m_pos - m_topItems.back().first;
        if (closed.awaitsValue)
            return damaged(QStringLiteral("a key without a value"));
        if (name == "plist" && closed.children != 1)
            return damaged(QStringLiteral("a plist element that does not hold one value"));
        if (name == "array" || name == "dict")
            --m_depth;
        // Containers pass through here too. Their m_value is empty, so for them only the clear
        // takes effect.
        return checkValue(name);
    }

    // Validates the text of the value element just closed, according to its name. The text is
    // trimmed, except for data, where isBase64 drops whitespace itself. Strings and keys are taken
    // as they are.
    bool checkValue(const QByteArray &name)
    {
        const QByteArray text = m_value.trimmed();
        if (name == "integer" && !isInteger(text))
            return fail(m_error, QStringLiteral("an integer is not a 64-bit decimal number: \"%1\"")
                                     .arg(QString::fromUtf8(text.left(40))));
        if (name == "real" && !isReal(text))
            return damaged(QStringLiteral("a bad real number"));
        if (name == "date" && !isDate(text))
            return fail(m_error,
                        QStringLiteral("a date is not one between 1932-12-13 and "
                                       "2069-01-19 in the form YYYY-MM-DDTHH:MM:SSZ: \"%1\"")
                            .arg(QString::fromUtf8(text.left(40))));
        if (name == "data" && !isBase64(m_value))
            return damaged(QStringLiteral("bad Base64 data"));
        if ((name == "true" || name == "false") && !text.isEmpty())
            return damaged(QStringLiteral("a boolean with content"));
        m_value.clear();
        return true;
    }

    // One leading '+' is stripped, and the rest must parse wholly as a signed 64-bit decimal.
    // "+42" and "-9223372036854775808" pass; "9223372036854775808", "++1" and "0x10" fail.
    static bool isInteger(const QByteArray &text)
    {
        QByteArray digits = text.startsWith('+') ? text.mid(1) : text;
        if (digits.isEmpty() || digits.startsWith('+'))
            return false;
        qint64 value = 0;
        const char *end = digits.constData() + digits.size();
        const auto [stop, code] = std::from_chars(digits.constData(), end, value);
        return code == std::errc() && stop == end;
    }

    // Decimal or exponent notation, nan or infinity, as the writer gives them.
    static bool isReal(const QByteArray &text)
    {
        const QByteArray number = text.startsWith('+') ? text.mid(1) : text;
        if (number.isEmpty() || number.startsWith('+'))
            return false;
        double value = 0;
        const char *end = number.constData() + number.size();
        const auto [stop, code] = std::from_chars(number.constData(), end, value);
        return code == std::errc() && stop == end;
    }

    static bool isDate(const QByteArray &text)
    {
        // YYYY-MM-DDTHH:MM:SS with an optional fraction, in UTC.
        if (text.size() < 20 || !text.endsWith('Z'))
            return false;
        const QByteArray whole = text.left(19);
        // fraction is whatever lies between the 19 fixed characters and the 'Z':
        // "2001-01-01T00:00:00.5Z" gives ".5", which must be a '.' and at least one digit.
        const QByteArray fraction = text.mid(19, text.size() - 20);
        if (!fraction.isEmpty()) {
            if (fraction.size() < 2 || fraction.at(0) != '.')
                return false;
            for (qsizetype i = 1; i < fraction.size(); ++i)
                if (!std::isdigit(uchar(fraction.at(i))))
                    return false;
        }
        for (qsizetype i = 0; i < whole.size(); ++i) {
            const char c = whole.at(i);
            // Positions 4 and 7 hold '-', 10 holds 'T', and 13 and 16 hold ':'; every other
            // position must be a digit, which the '0' here only marks.
            const char expected = i == 4 || i == 7     ? '-'
                                  : i == 10            ? 'T'
                                  : i == 13 || i == 16 ? ':'
                                                       : '0';
            if (expected == '0' ? !std::isdigit(uchar(c)) : c != expected)
                return false;
        }
        const QDate day(whole.left(4).toInt(), whole.mid(5, 2).toInt(), whole.mid(8, 2).toInt());
        const QTime time(whole.mid(11, 2).toInt(), whole.mid(14, 2).toInt(),
                         whole.mid(17, 2).toInt());
        // QDate refuses a day such as February 30, and QTime refuses hour 24 or second 60.
        if (!day.isValid() || !time.isValid())
            return false;
        const qint64 seconds =
            QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch() - kFormatEpoch;
        // Only whole seconds are compared, so "2001-01-01T00:00:00Z" gives 0, well inside the
        // range.
        return seconds >= qint64(kMinDateSeconds) && seconds <= qint64(kMaxDateSeconds);
    }

    // Strips whitespace and then decodes strictly, so any character outside the Base64 alphabet
    // fails.
    static bool isBase64(const QByteArray &text)
    {
        QByteArray compact;
        compact.reserve(text.size());
        for (const char c : text)
            if (!std::isspace(uchar(c)))
                compact += c;
        return QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors)
                   .decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    }

    const QByteArray &m_text;
    Spending m_spending;
    QString *m_error;
    // The next byte of m_text still to be read.
    qsizetype m_pos = 0;
    // An open element: the children taken so far and, for a dict, whether a key is waiting for its
    // value.
    struct Open
    {
        QByteArray name;
        int children = 0;
        bool awaitsValue = false;
    };
    // The open elements, with the outermost, plist, first.
    QList<Open> m_open;
    // The decoded text of the value element now open, as UTF-8; it is cleared by openElement and
    // checkValue.
    QByteArray m_value;
    int m_depth = 0;
    bool m_sawPlist = false;
    bool m_topIsArray = false;
    qsizetype m_tagStart = 0;
    QList<std::pair<qsizetype, qsizetype>> m_topItems;
};

// ---------------------------------------------------------------------------------------------
// libplist's tree to Qt's values and back.

QString textOf(plist_t node)
{
    uint64_t length = 0;
    // Uses the library's length rather than stopping at a zero byte.
    const char *text = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(text, qsizetype(length));
}

// Converts a libplist node and its children recursively into Qt values, stopping at the first node
// it refuses with error set. A key met twice in a dictionary keeps the value inserted last.
std::optional<QVariant> toVariant(plist_t node, QString *error)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The library keeps a negative integer's 64 bits in its unsigned field.
        return QVariant(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING:
    case PLIST_KEY:
        return QVariant(textOf(node));
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        // dateFromFormatSeconds drops anything finer than a millisecond.
        plist_get_date_val(node, &seconds, &microseconds);
        return QVariant(dateFromFormatSeconds(seconds, microseconds));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            std::optional<QVariant> item = toVariant(plist_array_get_item(node, i), error);
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        // The iterator and each key are freed with std::free; a null value marks the end of the
        // entries.
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            const QString name = QString::fromUtf8(key);
            std::free(key);
            std::optional<QVariant> item = toVariant(value, error);
            if (!item) {
                std::free(iterator);
                return std::nullopt;
            }
            map.insert(name, std::move(*item));
        }
        std::free(iterator);
        // Tested on the finished map, so a reference found further down is refused first by the
        // recursive call.
        if (isUidDictionary(map.keys())) {
            fail(error, QStringLiteral("keyed-archive references are not read"));
            return std::nullopt;
        }
        return QVariant(map);
    }
    case PLIST_UID:
        fail(error, QStringLiteral("keyed-archive references are not read"));
        return std::nullopt;
    default:
        fail(error, QStringLiteral("an unknown kind of value"));
        return std::nullopt;
    }
}

bool checkText(const QString &text, QString *error)
{
    if (text.contains(QChar(0)))
        return fail(error, QStringLiteral("a text holds the character U+0000"));
    return true;
}

// Declared ahead because fromList and fromMap recurse through it.
PlistPtr fromVariant(const QVariant &value, int depth, QString *error);

// Each converted item is released into the array, which owns it from then on. On failure, the
// array built so far is freed by its PlistPtr.
PlistPtr fromList(const QVariantList &list, int depth, QString *error)
{
    PlistPtr array(plist_new_array());
    for (const QVariant &item : list) {
        PlistPtr node = fromVariant(item, depth + 1, error);
        if (!node)
            return nullptr;
        plist_array_append_item(array.get(), node.release());
    }
    return array;
}

PlistPtr fromMap(const QVariantMap &map, int depth, QString *error)
{
    if (isUidDictionary(map.keys())) {
        fail(error, QStringLiteral("a dictionary would read as a keyed-archive reference"));
        return nullptr;
    }
    PlistPtr dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!checkText(it.key(), error))
            return nullptr;
        PlistPtr node = fromVariant(it.value(), depth + 1, error);
        if (!node)
            return nullptr;
        // The key goes in as UTF-8; the node is released to the dictionary, which owns it from
        // here.
        plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node.release());
    }
    return dict;
}

PlistPtr fromDate(const QDateTime &date, QString *error)
{
    // The earliest second accepted, counted from 2001; kMaxDateSeconds is the latest.
    static const qint64 first =
        QDateTime(QDate(1933, 12, 13), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() -
        kFormatEpoch;
    // Whole seconds: the fraction is dropped, as the XML form has no place for it.
    const qint64 msecs = date.toMSecsSinceEpoch();
    // Rounds toward negative infinity to whole seconds before shifting to the 2001 epoch: -1 ms
    // gives -1 s, not 0, and -1001 ms gives -2 s.
    const qint64 seconds = (msecs >= 0 ? msecs / 1000 : -((999 - msecs) / 1000)) - kFormatEpoch;
    if (!date.isValid() || seconds < first || seconds > qint64(kMaxDateSeconds)) {
        fail(error, QStringLiteral("a date lies outside 1933-12-13 to 2069-01-19"));
        return nullptr;
    }
    return PlistPtr(plist_new_date(int32_t(seconds), 0));
}

// Turns a QVariant into a libplist node according to its type id. depth counts the containers
// above, and the limit is tested before descending, so at most 512 nest, just as the readers
// allow.
PlistPtr fromVariant(const QVariant &value, int depth, QString *error)
{
    const int type = value.typeId();
    if ((type == QMetaType::QVariantList || type == QMetaType::QVariantMap ||
         type == QMetaType::QStringList) &&
        depth >= kMaxDepth) {
        fail(error,
             QStringLiteral("arrays and dictionaries nest more than %1 deep").arg(kMaxDepth));
        return nullptr;
    }
    switch (type) {
    case QMetaType::QVariantMap:
        return fromMap(value.toMap(), depth, error);
    case QMetaType::QVariantList:
    // A QStringList is written as an array of strings through toList.
    case QMetaType::QStringList:
        return fromList(value.toList(), depth, error);
    case QMetaType::QString: {
        const QString text = value.toString();
        if (!checkText(text, error))
            return nullptr;
        return PlistPtr(plist_new_string(text.toUtf8().constData()));
    }
    case QMetaType::Bool:
        return PlistPtr(plist_new_bool(value.toBool()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // Signed and small unsigned integers share the library's unsigned field as 64-bit two's
        // complement: -1 is stored as 0xFFFFFFFFFFFFFFFF and reads back as -1.
        return PlistPtr(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::ULongLong:
        // Anything larger would read back negative, since read returns integers as qint64.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
            fail(error, QStringLiteral("an integer does not fit in 64 signed bits"));
            return nullptr;
        }
        return PlistPtr(plist_new_uint(value.toULongLong()));
    case QMetaType::Double:
        return PlistPtr(plist_new_real(value.toDouble()));
    case QMetaType::QDateTime:
        return fromDate(value.toDateTime(), error);
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return PlistPtr(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    default:
        fail(error, QStringLiteral("a value of type %1 has no property-list form")
                        .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none")));
        return nullptr;
    }
}

// A tree of the library's takes several times the text it was read from, and the values made of
// it as much again: an array, most lists, is read one item at a time, so that only one item's
// tree is ever held beside the values.
std::optional<QVariant> xmlArray(const QByteArray &data,
                                 const QList<std::pair<qsizetype, qsizetype>> &items,
                                 QString *error)
{
    static constexpr QByteArrayView open("<plist version=\"1.0\">");
    static constexpr QByteArrayView close("</plist>");
    QVariantList list;
    list.reserve(items.size());
    QByteArray piece;
    for (const auto &[offset, length] : items) {
        piece.clear();
        // The item's exact text is wrapped in a bare plist element to make a document of its own,
        // such as "<plist version="1.0"><string>a</string></plist>".
        piece.append(open).append(QByteArrayView(data).sliced(offset, length)).append(close);
        plist_t root = nullptr;
        plist_from_xml(piece.constData(), uint32_t(piece.size()), &root);
        // The PlistPtr frees each item's tree before the loop moves on to the next.
        const PlistPtr tree(root);
        if (!tree) {
            fail(error, QStringLiteral("a damaged property list"));
            return std::nullopt;
        }
        std::optional<QVariant> item = toVariant(tree.get(), error);
        if (!item)
            return std::nullopt;
        list.append(std::move(*item));
    }
    return QVariant(list);
}

} // namespace

// Routes by the leading bytes: "bplist" goes to BinaryCheck, and anything else is taken as XML.
// libplist is given the data only after the check passes.
std::optional<QVariant> read(const QByteArray &data, QString *error, const Limits &limits)
{
    if (data.isEmpty()) {
        fail(error, QStringLiteral("an empty property list"));
        return std::nullopt;
    }
    // libplist takes a 32-bit length, so anything larger is refused here.
    if (quint64(data.size()) > std::numeric_limits<uint32_t>::max()) {
        fail(error, QStringLiteral("a property list larger than 4 GB"));
        return std::nullopt;
    }
    const bool binary = data.startsWith("bplist");
    if (!binary) {
        XmlCheck check(data, limits, error);
        if (!check.run())
            return std::nullopt;
        if (check.isArray())
            return xmlArray(data, check.topItems(), error);
    } else if (!BinaryCheck(data, limits, error).run()) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    else
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    const PlistPtr tree(root);
    if (!tree) {
        fail(error, QStringLiteral("a damaged property list"));
        return std::nullopt;
    }
    return toVariant(tree.get(), error);
}

// Scales the limits to the list's size: one value per 16 bytes, at least 4096 and at most
// kMaxValues, and text and data bytes equal to the size, at least 64 KB. A 32 KB list gets 4096
// values and 65536 bytes.
Limits limitsForSize(qint64 bytes, quint64 valueBytes)
{
    constexpr qint64 kBytesPerValue = 16;
    constexpr qint64 kMinValues = 4096;
    constexpr qint64 kMinBytes = 64 * 1024;
    Limits limits;
    limits.values = quint64(qBound<qint64>(kMinValues, bytes / kBytesPerValue, qint64(kMaxValues)));
    limits.valueBytes = valueBytes;
    limits.bytes = quint64(std::max(kMinBytes, bytes));
    return limits;
}

std::optional<QVariant> readFile(const QString &path, QString *error, qint64 maxBytes,
                                 quint64 valueBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // Read no further than the bound: a file of gigabytes is refused having taken no more.
    const QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // Getting back maxBytes + 1 bytes means the file is longer than maxBytes.
    if (data.size() > maxBytes) {
        fail(error, QStringLiteral("%1 holds more than the %2 bytes such a list may take")
                        .arg(path)
                        .arg(maxBytes));
        return std::nullopt;
    }
    // The limits are drawn from the bytes actually read.
    return read(data, error, limitsForSize(data.size(), valueBytes));
}

std::optional<QVariant> readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    if (quint64(file.size()) > std::numeric_limits<uint32_t>::max()) {
        fail(error, QStringLiteral("%1 is larger than 4 GB").arg(path));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // No limits of its own: read() falls back on its default Limits.
    return read(data, error);
}

std::optional<QByteArray> xmlData(const QVariant &value, QString *error)
{
    // The whole tree is built first, so a value that fails anywhere produces no bytes. The
    // library's buffer is copied and then freed with plist_to_xml_free.
    const PlistPtr tree = fromVariant(value, 0, error);
    if (!tree)
        return std::nullopt;
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree.get(), &xml, &length);
    if (!xml) {
        fail(error, QStringLiteral("the property list could not be written"));
        return std::nullopt;
    }
    QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return bytes;
}

namespace {

// Writes what write puts into the file to a temporary file beside the target, private to the
// user, and puts it in place only once all of it is on disk: a failure at any step, a full disk
// included, leaves the old file whole.
bool writeThrough(const QString &path, QString *error,
                  const std::function<bool(DurableFile &file, QString *why)> &write)
{
    DurableFile file(path, DurableFile::Mode::Private);
    QString why;
    // The steps short-circuit, so commit runs only after both open and write succeed.
    if (file.open() && write(file, &why) && file.commit())
        return true;
    // why is filled only by write. When it is empty, the failure came from open, from a
    // DurableFile write, or from commit, and the file's own error is reported.
    return fail(error, why.isEmpty() ? file.errorString() : why);
}

} // namespace

bool writeFile(const QString &path, const QVariant &value, QString *error)
{
    // The value is converted in full before the file is opened, so a value with no property-list
    // form leaves the file untouched.
    const std::optional<QByteArray> bytes = xmlData(value, error);
    if (!bytes)
        return false;
    return writeThrough(path, error,
                        [&bytes](DurableFile &file, QString *) { return file.write(*bytes); });
}

bool writeArrayFile(const QString &path, qsizetype count,
                    const std::function<QVariant(qsizetype)> &item, QString *error)
{
    // The document around an empty array gives the text before and after the items; each item is
    // written as the element its own document holds.
    const std::optional<QByteArray> empty = xmlData(QVariantList(), error);
    if (!empty)
        return false;
    static constexpr QByteArrayView emptyArray("<array/>");
    // The empty document is split at "<array/>": before keeps everything ahead of it and opens the
    // array, and after closes the array and keeps the rest.
    const qsizetype at = empty->indexOf(emptyArray);
    static constexpr QByteArrayView plistOpen("<plist version=\"1.0\">\n");
    static constexpr QByteArrayView plistClose("</plist>");
    if (at < 0)
        return fail(error, QStringLiteral("the property list could not be written"));
    const QByteArray before = empty->left(at) + "<array>\n";
    const QByteArray after = "</array>" + empty->mid(at + emptyArray.size());
    return writeThrough(path, error, [&](DurableFile &file, QString *why) {
        if (!file.write(before))
            return false;
        // item(i) is called once per index, in order, while the file is open, so only one item's
        // tree and text are held at a time.
        for (qsizetype i = 0; i < count; ++i) {
            // Each item's error lands in why, which writeThrough then reports.
            const std::optional<QByteArray> xml = xmlData(item(i), why);
            if (!xml)
                return false;
            const qsizetype start = xml->indexOf(plistOpen);
            const qsizetype end = xml->lastIndexOf(plistClose);
            if (start < 0 || end < start) {
                *why = QStringLiteral("the property list could not be written");
                return false;
            }
            const qsizetype from = start + plistOpen.size();
            // Only the element between the item document's plist tags is written.
            if (!file.write(xml->sliced(from, end - from)))
                return false;
        }
        return file.write(after);
    });
}

} // namespace propertylist
