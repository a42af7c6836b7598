/*
 * Tests propertylist's round trip of QVariant values through XML and through files, and its
 * reading of binary lists that the helpers below assemble byte by byte. It also checks the
 * refusals, each with an error text, for values and lists the module will not handle: depth, value
 * counts, byte budgets, dates out of range, NUL characters, keyed-archive references and damaged
 * input. On failure read and readFile give an empty optional, and writeFile and writeArrayFile
 * give false; all of them fill the error string. A failed write is checked to leave the earlier
 * file whole with no temporary file beside it. expectSameValue compares type ids at every level,
 * because integers read back as qint64.
 */
#include "foundation/propertylist.h"
#include "tests/support/nearlyfullfolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <cstring>
#include <limits>

#include <sys/stat.h>

namespace {

// Builds a UTC date-time; the time parts default to midnight.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone::utc());
}

// Integers come back as qint64 wherever they sit; QVariant's == alone would let an int pass.
void expectSameValue(const QVariant &actual, const QVariant &expected, const std::string &where)
{
    // Type ids are checked before any value, so an int read where qint64 is expected fails even
    // though QVariant's == would call them equal.
    ASSERT_EQ(actual.typeId(), expected.typeId()) << where;
    if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList(), e = expected.toList();
        ASSERT_EQ(a.size(), e.size()) << where;
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSameValue(a[i], e[i], where + "[" + std::to_string(i) + "]");
    } else if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap(), e = expected.toMap();
        // QVariantMap keys come out sorted, so a missing or extra key fails here before values are
        // compared.
        ASSERT_EQ(a.keys(), e.keys()) << where;
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            expectSameValue(a.value(it.key()), it.value(), where + "." + it.key().toStdString());
    } else {
        // Leaves, such as numbers, texts, dates and bytes, fall back to QVariant's own comparison.
        EXPECT_EQ(actual, expected) << where;
    }
}

// written and read differ wherever the reader normalises a value. Integers widen to qint64, a null
// QString reads as an empty one, a QStringList reads as a QVariantList, and dates lose their
// fraction and come back in UTC.
struct RoundTrip
{
    const char *name;
    QVariant written;
    QVariant read;
};

TEST(PropertyListTest, EveryKindOfValue_ComesBackAsWritten)
{
    const qint64 big = std::numeric_limits<qint64>::max();
    const qint64 small = std::numeric_limits<qint64>::min();
    const QVariantMap nested{{"inner", QVariantList{QVariantMap{{"deep", true}}, QVariantList{}}},
                             {"empty", QVariantMap{}}};
    // Dates are kept from 1933-12-13 through 2069-01-19 03:14:07 UTC. Noon at an offset of 7200
    // seconds reads back as 10:00 UTC. 2^62 held as an unsigned value fits in qint64 and reads as
    // one.
    const RoundTrip cases[] = {
        {"true", true, true},
        {"false", false, false},
        {"int", 42, qint64(42)},
        {"zero", qint64(0), qint64(0)},
        {"minus one", -1, qint64(-1)},
        {"largest integer", big, big},
        {"smallest integer", small, small},
        {"unsigned within range", quint64(1) << 62, qint64(1) << 62},
        {"a tenth", 0.1, 0.1},
        {"a third", 1.0 / 3, 1.0 / 3},
        {"huge real", -1.5e300, -1.5e300},
        {"tiny real", 5e-324, 5e-324},
        {"infinity", std::numeric_limits<double>::infinity(),
         std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity(),
         -std::numeric_limits<double>::infinity()},
        {"empty text", QString(), QString("")},
        {"markup in text", QString("a<b>&c;\"d\" 'e' ]]>"), QString("a<b>&c;\"d\" 'e' ]]>")},
        {"non-ASCII text", QString::fromUtf8("Zoë 東京 😀"), QString::fromUtf8("Zoë 東京 😀")},
        {"line ends and controls", QString("a\r\nb\rc\td\x01"), QString("a\r\nb\rc\td\x01")},
        {"surrounding spaces", QString("  two  "), QString("  two  ")},
        {"date", utc(2011, 3, 4, 5, 6, 7), utc(2011, 3, 4, 5, 6, 7)},
        {"date fraction dropped", utc(2011, 3, 4, 5, 6, 7, 890), utc(2011, 3, 4, 5, 6, 7)},
        {"date before 1970 fraction dropped", utc(1960, 1, 1, 0, 0, 0, 500), utc(1960, 1, 1)},
        {"first date", utc(1933, 12, 13), utc(1933, 12, 13)},
        {"last date", utc(2069, 1, 19, 3, 14, 7), utc(2069, 1, 19, 3, 14, 7)},
        {"date in another zone", QDateTime(QDate(2020, 6, 1), QTime(12, 0), QTimeZone(7200)),
         utc(2020, 6, 1, 10)},
        {"data", QByteArray("\x00\x01\xfe\xff", 4), QByteArray("\x00\x01\xfe\xff", 4)},
        {"empty data", QByteArray(), QByteArray()},
        {"text list", QStringList{"a", "b"}, QVariantList{"a", "b"}},
        {"empty list", QVariantList{}, QVariantList{}},
        {"nested", nested, nested},
        {"odd keys", QVariantMap{{"", 1}, {"a<&>", 2}, {"CF$UID", 3}, {"x", 4}},
         QVariantMap{
             {"", qint64(1)}, {"a<&>", qint64(2)}, {"CF$UID", qint64(3)}, {"x", qint64(4)}}},
    };
    // Collects every case under its name, so the same values also travel through one file
    // together.
    QVariantMap everything;
    for (const RoundTrip &c : cases) {
        QString error;
        // Each value is first turned into XML on its own, then read back from those bytes.
        const std::optional<QByteArray> xml = propertylist::xmlData(c.written, &error);
        ASSERT_TRUE(xml) << c.name << ": " << error.toStdString();
        const std::optional<QVariant> back = propertylist::read(*xml, &error);
        ASSERT_TRUE(back) << c.name << ": " << error.toStdString() << "\n" << xml->toStdString();
        expectSameValue(*back, c.read, c.name);
        everything.insert(QString::fromLatin1(c.name), c.written);
    }
    // Through a file as well, all in one dictionary.
    QTemporaryDir folder;
    const QString path = folder.filePath("all.plist");
    QString error;
    ASSERT_TRUE(propertylist::writeFile(path, everything, &error)) << error.toStdString();
    const std::optional<QVariant> back = propertylist::readFile(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    for (const RoundTrip &c : cases)
        expectSameValue(back->toMap().value(QString::fromLatin1(c.name)), c.read, c.name);

    // NaN is checked apart because it never equals itself, so expectSameValue could not compare
    // it.
    const std::optional<QVariant> nan =
        propertylist::read(*propertylist::xmlData(std::nan(""), nullptr), nullptr);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->toDouble()));
}

// ---------------------------------------------------------------------------------------------
// Binary lists, put together object by object.

QByteArray bigEndian(quint64 value, int size)
{
    // Writes the low size bytes of value, most significant first; bigEndian(0x0102, 2) gives 01
    // then 02.
    QByteArray bytes;
    for (int i = size - 1; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

QByteArray marker(int kind, quint64 count)
{
    // The kind goes in the high four bits and a count under 15 in the low four. A larger count
    // sets the low four bits to 0xf and follows as an 8-byte integer object, the form integer()
    // writes. marker(0x5, 20) is therefore 10 bytes.
    if (count < 15)
        return QByteArray(1, char((kind << 4) | int(count)));
    return QByteArray(1, char((kind << 4) | 0xf)) + char(0x13) + bigEndian(count, 8);
}

QByteArray ascii(const QByteArray &text)
{
    // The count is the byte length of the text.
    return marker(0x5, quint64(text.size())) + text;
}

QByteArray utf16(const QString &text)
{
    // The count is in UTF-16 code units, so an emoji counts two, and each unit takes two bytes,
    // high byte first.
    QByteArray bytes = marker(0x6, quint64(text.size()));
    for (const QChar c : text)
        bytes += bigEndian(c.unicode(), 2);
    return bytes;
}

QByteArray integer(qint64 value)
{
    // Always the 8-byte form, so a negative value is written as its two's-complement bits.
    return char(0x13) + bigEndian(quint64(value), 8);
}

QByteArray real(double value)
{
    quint64 bits;
    // memcpy carries the double's bit pattern over unchanged, with no numeric conversion.
    std::memcpy(&bits, &value, sizeof bits);
    return char(0x23) + bigEndian(bits, 8);
}

QByteArray date(double secondsFrom2001)
{
    // Reuses the real's eight bytes after its marker byte under the date marker. The reading of
    // date(86400.5) as 2001-01-02 00:00:00.500 UTC shows the count starts at 2001.
    return char(0x33) + real(secondsFrom2001).mid(1);
}

QByteArray container(int kind, const QList<quint64> &refs, int refSize, quint64 count)
{
    // The count is passed apart from refs because a dictionary counts pairs while listing twice as
    // many references; each reference is an object index in refSize bytes.
    QByteArray bytes = marker(kind, count);
    for (quint64 ref : refs)
        bytes += bigEndian(ref, refSize);
    return bytes;
}

QByteArray array(const QList<quint64> &refs, int refSize = 1)
{
    return container(0xa, refs, refSize, quint64(refs.size()));
}

// keys then values, as the format lists them
QByteArray dict(const QList<quint64> &keys, const QList<quint64> &values, int refSize = 1)
{
    // Counts keys only; the references are all keys first, then all values.
    return container(0xd, keys + values, refSize, quint64(keys.size()));
}

QByteArray bplist(const QList<QByteArray> &objects, int refSize = 1, quint64 top = 0)
{
    // Object i starts at the offset recorded for it after the header. The offset table holds
    // 4-byte entries. The trailer is six zero bytes, the offset size 4, the reference size, then
    // three 8-byte fields: object count, index of the top object and table start. Object 0 is the
    // top unless top says otherwise.
    QByteArray out = "bplist00";
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets << quint64(out.size());
        out += object;
    }
    const quint64 table = quint64(out.size());
    for (quint64 offset : offsets)
        out += bigEndian(offset, 4);
    out += QByteArray(6, '\0') + char(4) + char(refSize) + bigEndian(quint64(objects.size()), 8) +
           bigEndian(top, 8) + bigEndian(table, 8);
    return out;
}

// A chain of arrays, each holding the next, around one text.
QByteArray nestedArrays(int depth)
{
    QList<QByteArray> objects;
    // Object i refers to object i + 1, so depth arrays enclose the final text. Two-byte references
    // let indices pass 255 for depths such as 513.
    for (int i = 0; i < depth; ++i)
        objects << array({quint64(i + 1)}, 2);
    objects << ascii("core");
    return bplist(objects, 2);
}

QByteArray nestedXml(int depth)
{
    // depth nested arrays around one true value, for the XML reader's depth limit.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + "<true/>" +
           QByteArray("</array>").repeated(depth) + "</plist>\n";
}

QByteArray xmlPlist(const QByteArray &body)
{
    // Wraps one top value in the plist element, without the DOCTYPE line other writers add.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>\n";
}

TEST(PropertyListTest, BinaryList_ReadsEveryKindOfValue)
{
    // Object 0 is a dictionary whose keys are objects 1 to 7 and values 8 to 14. Object 14 refers
    // twice to object 15, a one-byte integer of 200 that must read as 200, not as a negative byte.
    const QByteArray data = bplist({
        dict({1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14}),
        ascii("name"),
        ascii("count"),
        ascii("ratio"),
        ascii("when"),
        ascii("flag"),
        ascii("bytes"),
        ascii("list"),
        utf16(QString::fromUtf8("Zoë 😀")),
        integer(-2),
        real(2.5),
        date(86400.5),
        QByteArray(1, char(0x09)),
        marker(0x4, 2) + QByteArray("\x00\x7f", 2),
        array({15, 15}),
        char(0x10) + QByteArray(1, char(200)),
    });
    QString error;
    const std::optional<QVariant> value = propertylist::read(data, &error);
    ASSERT_TRUE(value) << error.toStdString();
    expectSameValue(*value,
                    QVariantMap{{"name", QString::fromUtf8("Zoë 😀")},
                                {"count", qint64(-2)},
                                {"ratio", 2.5},
                                {"when", utc(2001, 1, 2, 0, 0, 0, 500)},
                                {"flag", true},
                                {"bytes", QByteArray("\x00\x7f", 2)},
                                {"list", QVariantList{qint64(200), qint64(200)}}},
                    "binary");
}

TEST(PropertyListTest, XmlFromAnotherWriter_IsRead)
{
    // Another writer's habits: a DOCTYPE, comments, named entities, decimal and hex character
    // references, CDATA, spaces around an integer, an exponent in a real, <true></true>, Base64
    // broken over lines, and <array/>.
    const QByteArray data =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<!-- made elsewhere -->\n<dict>\n"
        "  <key>text</key><string>a &amp; b &lt;c&gt; &#233;&#x1F600;<![CDATA[<raw>]]></string>\n"
        "  <key>number</key><integer> -17 </integer>\n"
        "  <key>real</key><real>1E3</real>\n"
        "  <key>when</key><date>2020-02-29T23:59:59Z</date>\n"
        "  <key>yes</key><true></true>\n"
        "  <key>no</key><false/>\n"
        "  <key>bytes</key><data>\n\tAAEC\n\t/w==\n</data>\n"
        "  <key>empty</key><array/>\n"
        "</dict>\n</plist>\n";
    QString error;
    const std::optional<QVariant> value = propertylist::read(data, &error);
    ASSERT_TRUE(value) << error.toStdString();
    expectSameValue(*value,
                    QVariantMap{{"text", QString::fromUtf8("a & b <c> é😀<raw>")},
                                {"number", qint64(-17)},
                                {"real", 1000.0},
                                {"when", utc(2020, 2, 29, 23, 59, 59)},
                                {"yes", true},
                                {"no", false},
                                {"bytes", QByteArray("\x00\x01\x02\xff", 4)},
                                {"empty", QVariantList{}}},
                    "xml");
}

// An array is read an item at a time: what lies between its items (comments, spaces) and what an
// item holds (nested lists, text marked up every way) reads as in a whole list.
TEST(PropertyListTest, XmlArrayFromAnotherWriter_IsReadItemByItem)
{
    // The CDATA section holds "</string>", which must stay text rather than end the element.
    const QByteArray data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<plist version=\"1.0\"><!-- before --><array>\n"
                            "  <string>a &amp; b<![CDATA[</string>]]></string><!-- between -->\n"
                            "  <dict><key>inner</key><array><integer>7</integer><array/></array>"
                            "<key>d</key><dict/></dict>\n"
                            "  <true></true><false/>\n"
                            "  <array><date>2020-02-29T23:59:59Z</date></array>\n"
                            "</array><!-- after --></plist>\n";
    QString error;
    const std::optional<QVariant> value = propertylist::read(data, &error);
    ASSERT_TRUE(value) << error.toStdString();
    expectSameValue(*value,
                    QVariantList{QString::fromUtf8("a & b</string>"),
                                 QVariantMap{{"inner", QVariantList{qint64(7), QVariantList{}}},
                                             {"d", QVariantMap{}}},
                                 true, false, QVariantList{utc(2020, 2, 29, 23, 59, 59)}},
                    "xml array");
}

struct Refusal
{
    const char *name;
    QByteArray data;
    // The test passes if this piece appears anywhere in the error.
    const char *why; // a piece of the error text
};

TEST(PropertyListTest, ListsBeyondTheLimitsOrWithUnreadValues_AreRefused)
{
    // 23 levels, each holding the next level twice: 2^23 values from a few hundred bytes.
    QList<QByteArray> bomb;
    // Each of the 23 arrays refers twice to the next, so 2^23 values unfold from a list of a few
    // hundred bytes, twice the 4194304 (2^22) allowed.
    for (quint64 i = 0; i < 23; ++i)
        bomb << array({i + 1, i + 1});
    bomb << ascii("x");
    // A dictionary holding only CF$UID is refused, while the round trip above reads CF$UID back
    // alongside other keys.
    const Refusal cases[] = {
        {"binary nested too deep", nestedArrays(513), "nest more than 512"},
        {"XML nested too deep", nestedXml(513), "nest more than 512"},
        {"XML nested far too deep", nestedXml(200000), "nest more than 512"},
        {"binary count bomb", bplist(bomb), "more than 4194304 values"},
        {"binary keyed-archive reference", bplist({array({1}), "\x80\x05"}), "keyed-archive"},
        {"XML keyed-archive reference",
         xmlPlist("<array><dict><key>CF$UID</key><integer>5</integer></dict></array>"),
         "keyed-archive"},
        {"binary date far ahead", bplist({date(1e12)}), "date"},
        {"binary date not a number", bplist({date(std::nan(""))}), "date"},
        {"XML date garbled", xmlPlist("<date>garbage</date>"), "date"},
        {"XML date not in the calendar", xmlPlist("<date>2021-02-29T00:00:00Z</date>"), "date"},
        {"XML date beyond 2069", xmlPlist("<date>2100-01-01T00:00:00Z</date>"), "date"},
        {"XML date without its time", xmlPlist("<date>2020-01-01</date>"), "date"},
        {"binary NUL in a text", bplist({ascii(QByteArray("a\0b", 3))}), "U+0000"},
        {"binary NUL in a UTF-16 text", bplist({utf16(QString("a") + QChar(0))}), "U+0000"},
        {"binary NUL in a key", bplist({dict({1}, {2}), ascii(QByteArray("\0", 1)), ascii("v")}),
         "U+0000"},
        {"XML NUL reference", xmlPlist("<string>a&#0;b</string>"), "U+0000"},
        {"XML raw NUL", xmlPlist(QByteArray("<string>a\0b</string>", 21)), "U+0000"},
        {"XML integer too large", xmlPlist("<integer>9223372036854775808</integer>"), "integer"},
        {"XML integer garbled", xmlPlist("<integer>12abc</integer>"), "integer"},
        {"XML integer empty", xmlPlist("<integer></integer>"), "integer"},
        {"binary 128-bit integer", bplist({char(0x14) + bigEndian(1, 8) + bigEndian(0, 8)}),
         "64 bits"},
    };
    for (const Refusal &c : cases) {
        QString error;
        EXPECT_FALSE(propertylist::read(c.data, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error.toStdString();
    }
    // The limits themselves are allowed.
    EXPECT_TRUE(propertylist::read(nestedArrays(512), nullptr));
    EXPECT_TRUE(propertylist::read(nestedXml(512), nullptr));
}

// A reader's byte limits: one text or data value longer than it allows, or texts and data that
// take more in all (each reference of a binary list counted), are refused with the limit named;
// what lies within them is read.
TEST(PropertyListTest, ListsBeyondTheirReadersByteLimits_AreRefused)
{
    propertylist::Limits limits;
    // valueBytes bounds any single text or data value; bytes bounds all of them together.
    limits.valueBytes = 1000;
    limits.bytes = 5000;
    // One text, referred to by each item of an array.
    const auto shared = [](int references, int length) {
        // Array object 0 refers references times to one text, so the text counts once per
        // reference.
        return bplist({array(QList<quint64>(references, 1)), ascii(QByteArray(length, 'a'))});
    };
    const auto xmlTexts = [](int count, int length, const char *element) {
        return xmlPlist("<array>" +
                        ("<" + QByteArray(element) + ">" + QByteArray(length, 'A') + "</" +
                         QByteArray(element) + ">")
                            .repeated(count) +
                        "</array>");
    };
    struct Case
    {
        const char *name;
        QByteArray data;
        const char *why; // empty: read
    };
    // 1004 Base64 characters decode to 753 bytes, so refusing them shows that the element's text
    // is what counts against valueBytes. CDATA and plain text add up, 600 + 600 = 1200. Five texts
    // of 1000 come to exactly 5000 and pass; six do not.
    const Case cases[] = {
        {"XML text at the limit", xmlTexts(1, 1000, "string"), ""},
        {"XML text beyond it", xmlTexts(1, 1001, "string"), "longer than 1000 bytes"},
        {"XML data beyond it", xmlTexts(1, 1004, "data"), "longer than 1000 bytes"},
        {"XML CDATA beyond it",
         xmlPlist("<string><![CDATA[" + QByteArray(600, 'a') + "]]>" + QByteArray(600, 'b') +
                  "</string>"),
         "longer than 1000 bytes"},
        {"XML texts within the limit in all", xmlTexts(5, 1000, "string"), ""},
        {"XML texts beyond it", xmlTexts(6, 1000, "string"), "more than 5000 bytes in all"},
        {"XML keys count", xmlPlist("<dict><key>" + QByteArray(1001, 'k') + "</key><true/></dict>"),
         "longer than 1000 bytes"},
        {"binary text beyond the limit", shared(1, 1001), "longer than 1000 bytes"},
        {"binary text referred to within the limit in all", shared(5, 1000), ""},
        {"binary text referred to beyond it", shared(6, 1000), "more than 5000 bytes in all"},
        {"binary UTF-16 text counts two bytes a character",
         bplist({array({1, 1, 1, 1, 1, 1}), utf16(QString(450, u'é'))}),
         "more than 5000 bytes in all"},
    };
    for (const Case &c : cases) {
        QString error;
        const std::optional<QVariant> read = propertylist::read(c.data, &error, limits);
        // An empty why marks a case that must be read.
        if (*c.why == '\0') {
            EXPECT_TRUE(read) << c.name << ": " << error.toStdString();
            continue;
        }
        EXPECT_FALSE(read) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error.toStdString();
    }
}

TEST(PropertyListTest, DamagedOrTruncatedLists_AreRefusedWithAReason)
{
    const QByteArray binary = bplist(
        {dict({1, 2}, {3, 4}), ascii("a"), utf16("bé"), array({5, 5}), integer(7), real(1.5)});
    ASSERT_TRUE(propertylist::read(binary, nullptr));
    // Every shorter prefix of a list that reads must be refused with a non-empty reason.
    for (qsizetype size = 0; size < binary.size(); ++size) {
        QString error;
        EXPECT_FALSE(propertylist::read(binary.left(size), &error)) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
    const QByteArray xml = *propertylist::xmlData(
        QVariantMap{{"a", QVariantList{1, "two", 3.5}}, {"b", QByteArray("xyz")}}, nullptr);
    ASSERT_TRUE(propertylist::read(xml, nullptr));
    for (qsizetype size = 0; size < xml.size() - 9; ++size) {
        QString error;
        EXPECT_FALSE(propertylist::read(xml.left(size), &error)) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
    // "offset beyond the objects" swaps the trailer's last field, the table start, for 1 << 20.
    // "text longer than the list" declares 1000 bytes where only 3 follow.
    const Refusal damaged[] = {
        {"object holds itself", bplist({array({0})}), "holds itself"},
        {"reference to a missing object", bplist({array({1})}), "missing object"},
        {"offset beyond the objects", binary.left(binary.size() - 8) + bigEndian(1 << 20, 8),
         "trailer"},
        {"text longer than the list", bplist({marker(0x5, 1000) + "abc"}), "truncated"},
        {"dictionary key not a text", bplist({dict({1}, {1}), integer(1)}), "key"},
        {"lone surrogate", bplist({utf16(QString(QChar(0xd800)))}), "UTF-16"},
        {"not a property list", "hello, world", "damaged"},
        {"XML key without value", xmlPlist("<dict><key>a</key></dict>"), "damaged"},
        {"XML value without key", xmlPlist("<dict><string>a</string></dict>"), "damaged"},
        {"XML two values", xmlPlist("<true/><false/>"), "damaged"},
        {"XML unknown element", xmlPlist("<array><set/></array>"), "damaged"},
        {"XML unknown entity", xmlPlist("<string>&bogus;</string>"), "damaged"},
        {"XML bad Base64", xmlPlist("<data>!!!</data>"), "damaged"},
        {"XML mismatched end", xmlPlist("<array></dict>"), "damaged"},
    };
    for (const Refusal &c : damaged) {
        QString error;
        EXPECT_FALSE(propertylist::read(c.data, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error.toStdString();
    }
    QString error;
    // The error for a missing file names its path.
    EXPECT_FALSE(propertylist::readFile(QDir::temp().filePath("no-such.plist"), &error));
    EXPECT_TRUE(error.contains("no-such.plist")) << error.toStdString();
}

TEST(PropertyListTest, ValuesWithoutAFaithfulForm_AreNotWritten)
{
    QVariantList deep{true};
    // Starting from [true], 512 wraps make 513 levels, one more than the writer allows.
    for (int i = 0; i < 512; ++i)
        deep = QVariantList{deep};
    // Writing holds to the same bounds as reading: the date range, 64 signed bits, 512 levels, no
    // NUL and no lone CF$UID. Types with no form are refused, the error naming QSize for a QSize.
    const struct
    {
        const char *name;
        QVariant value;
        const char *why;
    } cases[] = {
        {"NUL in a text", QString("a") + QChar(0), "U+0000"},
        {"NUL in a key", QVariantMap{{QString(QChar(0)), 1}}, "U+0000"},
        {"date before 1933-12-13", utc(1933, 12, 12, 23, 59, 59), "1933-12-13"},
        {"date after 2069-01-19 03:14:07", utc(2069, 1, 19, 3, 14, 8), "2069-01-19"},
        {"invalid date", QDateTime(), "date"},
        {"integer over 63 bits", std::numeric_limits<quint64>::max(), "64 signed bits"},
        {"nested too deep", deep, "nest more than 512"},
        {"keyed-archive look-alike", QVariantMap{{"CF$UID", 1}}, "keyed-archive"},
        {"no property-list form", QVariant::fromValue(QSize(1, 2)), "QSize"},
        {"null", QVariant(), "type"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(propertylist::xmlData(c.value, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error.toStdString();
    }
}

// Each test starts with list.plist holding ["earlier"]; the temporary folder and its files go when
// the fixture does.
class PropertyListFileTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    // folder is declared before path, so it already exists when path is built from it.
    QString path = folder.filePath("list.plist");

    void SetUp() override
    {
        ASSERT_TRUE(propertylist::writeFile(path, QVariantList{"earlier"}, nullptr));
    }
    // Gives an empty QVariant when the file cannot be read.
    QVariant current() const { return propertylist::readFile(path, nullptr).value_or(QVariant()); }
};

TEST_F(PropertyListFileTest, Written_IsPrivateToTheUserAndLeavesNoCopyBehind)
{
    // Whatever the umask would let others read.
    const mode_t previous = ::umask(0);
    QString error;
    const bool written = propertylist::writeFile(path, QVariantList{"later"}, &error);
    ::umask(previous);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(current(), QVariant(QVariantList{"later"}));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Hidden is included so a leftover dot-named temporary copy would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"list.plist"}));
}

TEST_F(PropertyListFileTest, TemporaryCopyThatCannotBeMade_LeavesTheOldFileWhole)
{
    // A name as long as a file name may be leaves no room for the copy's name beside it.
    const QString longPath = folder.filePath(QString(250, u'l'));
    QFile earlier(longPath);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(propertylist::xmlData(QVariantList{"earlier"}, nullptr).value_or(QByteArray()));
    earlier.close();
    QString error;
    EXPECT_FALSE(propertylist::writeFile(longPath, QVariantList{"later"}, &error));
    EXPECT_TRUE(error.contains(longPath)) << error.toStdString();
    EXPECT_EQ(propertylist::readFile(longPath, nullptr).value_or(QVariant()),
              QVariant(QVariantList{"earlier"}));
}

TEST_F(PropertyListFileTest, RenameThatFails_RemovesTheCopyAndLeavesTheTargetWhole)
{
    const QString target = folder.filePath("occupied");
    // A non-empty folder in the target's place makes the final rename fail.
    ASSERT_TRUE(QDir().mkpath(target + "/inside"));
    QString error;
    EXPECT_FALSE(propertylist::writeFile(target, QVariantList{"later"}, &error));
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"list.plist"}));
    EXPECT_TRUE(QFileInfo::exists(target + "/inside"));
}

TEST_F(PropertyListFileTest, OnANearlyFullDisk_TheOldListStaysWhole)
{
    NearlyFullFolder disk;
    // The test needs a small, separately mounted disk; without one it is skipped with the helper's
    // reason.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString list = QDir(disk.path()).filePath("list.plist");
    QVariantList earlier;
    for (int i = 0; i < 200; ++i)
        earlier << QStringLiteral("record %1").arg(i);
    ASSERT_TRUE(propertylist::writeFile(list, earlier, nullptr));
    // Leaves 4096 bytes free, far too little for 400 new items.
    ASSERT_TRUE(disk.fillUntilFree(4096));
    QString error;
    EXPECT_FALSE(propertylist::writeArrayFile(
        list, 400, [](qsizetype i) { return QVariant(QStringLiteral("later %1").arg(i)); },
        &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(propertylist::readFile(list, nullptr).value_or(QVariant()), QVariant(earlier));
}

TEST_F(PropertyListFileTest, ValueThatCannotBeWritten_TouchesNoFile)
{
    QString error;
    // The NUL is refused before any file is opened, so the old list and the folder's contents are
    // unchanged.
    EXPECT_FALSE(propertylist::writeFile(path, QVariantList{QString(QChar(0))}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(current(), QVariant(QVariantList{"earlier"}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"list.plist"}));
}

// An array written item by item reads back as the whole list written at once would, nested
// values and the empty list included; an item that cannot be written leaves the old file whole.
TEST_F(PropertyListFileTest, ArrayWrittenItemByItem_ReadsBackAsTheWholeList)
{
    const QVariantMap nested{
        {"name", "Åsa \"<&>\""},
        {"numbers", QVariantList{qint64(1), 2.5, true}},
        {"when", QDateTime(QDate(2020, 2, 29), QTime(12, 0), QTimeZone::utc())},
        {"bytes", QByteArray("\x00\x01", 2)},
        {"empty", QVariantMap()}};
    const QVariantList lists[] = {{}, {"one"}, {nested, QVariantList{}, "last"}};
    for (const QVariantList &list : lists) {
        QString error;
        // writeArrayFile takes a count and a callback that gives item i. The empty list, one item,
        // and nested values must each read back as the same list.
        ASSERT_TRUE(propertylist::writeArrayFile(
            path, list.size(), [&list](qsizetype i) { return list.at(i); }, &error))
            << error.toStdString();
        EXPECT_EQ(current(), QVariant(list));
    }

    ASSERT_TRUE(propertylist::writeFile(path, QVariantList{"earlier"}, nullptr));
    const QVariantList broken{"fine", QString(QChar(0))};
    QString error;
    // The second item fails after the first was written, and still no copy is left and the old
    // list stays.
    EXPECT_FALSE(propertylist::writeArrayFile(
        path, broken.size(), [&broken](qsizetype i) { return broken.at(i); }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(current(), QVariant(QVariantList{"earlier"}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"list.plist"}));
}

// A list read from a file that comes from outside takes no more than its bound in bytes, and no
// more than a list of its size may make, however its values are packed or shared; the file is
// left as it was.
TEST_F(PropertyListFileTest, FileFromOutside_IsReadWithinTheBudgetOfItsSize)
{
    constexpr qint64 kMaxBytes = 64 * 1024;
    // One text of 400 bytes, referred to by each item of an array: 1.6 MB of text made from a
    // list of under 5 KB.
    const QByteArray shared = bplist({array(QList<quint64>(4000, 1)), ascii(QByteArray(400, 'a'))});
    const struct
    {
        const char *name;
        QByteArray data;
        const char *why; // empty: read
    } cases[] = {
        {"identifiers", xmlPlist("<array><string>A:ABPerson</string></array>"), ""},
        {"larger than the bound", xmlPlist("<array>" + QByteArray(kMaxBytes, ' ') + "</array>"),
         "65536 bytes"},
        {"packed with values",
         xmlPlist("<array>" + QByteArray("<true/>").repeated(8000) + "</array>"), "values"},
        {"one text shared many times", shared, "bytes in all"},
        {"a text longer than a value may be",
         xmlPlist("<array><string>" + QByteArray(1001, 'a') + "</string></array>"),
         "longer than 1000 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.data), c.data.size());
        file.close();
        QString error;
        // Reads with a file bound of 64 KB and a per-value bound of 1000 bytes.
        const std::optional<QVariant> read = propertylist::readFile(path, &error, kMaxBytes, 1000);
        if (*c.why == '\0') {
            EXPECT_TRUE(read) << error.toStdString();
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
        // The file keeps its size after a refusal.
        EXPECT_EQ(QFileInfo(path).size(), c.data.size());
    }
}

} // namespace
