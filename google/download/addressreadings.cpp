#include "google/download/addressreadings.h"

#include "addressbook/google/linkproperties.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>

namespace addressreadings {

namespace {

// The readings are kept as plain text, one after another: the digest of Google's address, the
// number of parts of the address the download wrote of it, then each part's key and value. Every
// item is written as its length in UTF-16 code units, a colon and the item itself, so that no
// text needs escaping and reading it back builds nothing but the parts. A download writes it for
// every person that has an address, so it costs a few appends, where a JSON document per person
// cost more than reading the address itself.
//
// The version before kept a JSON object, keyed by a SHA-256 digest of Google's address, of the
// addresses as objects; it always begins with '{', which no text of this form does, and a person
// it downloaded is still read.

constexpr QChar kItemMark = u':';
constexpr QChar kDocumentStart = u'{';

// Google's text and parts, each closed by a mark no address holds, under a fixed 64-bit hash
// (FNV-1a over UTF-16 code units): the digest kept by one run is compared by the next.
class Digest
{
public:
    explicit Digest(const GDataPostalAddress &address)
    {
        text(address.stringValue);
        if (!address.parts) {
            add(kAbsent);
            return;
        }
        const GDataAddressParts &parts = *address.parts;
        for (const QString *piece :
             {&parts.streetAddress, &parts.extendedAddress, &parts.poBox, &parts.city,
              &parts.region, &parts.postalCode, &parts.country, &parts.countryCode})
            text(*piece);
    }
    QString hex() const { return QString::number(m_hash, 16); }

private:
    // Noncharacters: they close a piece, and stand for parts Google did not give.
    static constexpr char16_t kEndOfPiece = 0xFFFF;
    static constexpr char16_t kAbsent = 0xFFFE;
    static constexpr quint64 kPrime = 0x100000001b3ULL;

    void text(const QString &piece)
    {
        for (const QChar c : piece)
            add(c.unicode());
        add(kEndOfPiece);
    }
    void add(char16_t unit) { m_hash = (m_hash ^ unit) * kPrime; }

    quint64 m_hash = 0xcbf29ce484222325ULL;
};

// The digest the version before keyed its document by: each piece's UTF-8 preceded by its
// length, SHA-256, in base64.
QString documentDigestOf(const GDataPostalAddress &address)
{
    QByteArray bytes;
    const auto add = [&bytes](const QString &piece) {
        const QByteArray utf8 = piece.toUtf8();
        bytes += QByteArray::number(utf8.size()) + ':' + utf8;
    };
    add(address.stringValue);
    if (address.parts) {
        const GDataAddressParts &parts = *address.parts;
        for (const QString *piece :
             {&parts.streetAddress, &parts.extendedAddress, &parts.poBox, &parts.city,
              &parts.region, &parts.postalCode, &parts.country, &parts.countryCode})
            add(*piece);
    } else {
        bytes += '-';
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64());
}

// Writes the kept text into room made once: a download writes it for every person.
class KeptText
{
public:
    explicit KeptText(const std::vector<std::pair<GDataPostalAddress, QVariantMap>> &taken)
    {
        qsizetype room = 0;
        for (const auto &[google, reading] : taken) {
            room += 2 * kLengthRoom + kDigestRoom + kLengthRoom;
            for (auto part = reading.cbegin(); part != reading.cend(); ++part)
                room += 2 * kLengthRoom + part.key().size() + part.value().toString().size();
        }
        m_text.resize(room);
        m_at = m_text.data();
        for (const auto &[google, reading] : taken) {
            item(Digest(google).hex());
            item(QString::number(reading.size()));
            for (auto part = reading.cbegin(); part != reading.cend(); ++part) {
                item(part.key());
                item(part.value().toString());
            }
        }
        m_text.truncate(m_at - m_text.data());
    }
    QString text() const { return m_text; }

private:
    // The most an item's length with the mark after it takes, and a count; a digest's hex.
    static constexpr qsizetype kLengthRoom = 20;
    static constexpr qsizetype kDigestRoom = 16;

    void item(QStringView item)
    {
        char digits[kLengthRoom];
        const char *end = std::to_chars(digits, digits + kLengthRoom, item.size()).ptr;
        for (const char *digit = digits; digit != end; ++digit)
            *m_at++ = QLatin1Char(*digit);
        *m_at++ = kItemMark;
        std::copy(item.begin(), item.end(), m_at);
        m_at += item.size();
    }

    QString m_text;
    QChar *m_at = nullptr;
};

// The items of the kept text in turn; once one is not of the form, none is given.
class Items
{
public:
    explicit Items(QStringView text)
        : m_text(text)
    {}
    bool atEnd() const { return m_at == m_text.size(); }
    std::optional<QStringView> next()
    {
        qsizetype length = 0;
        const qsizetype digitsStart = m_at;
        while (m_at < m_text.size() && m_text[m_at] >= u'0' && m_text[m_at] <= u'9') {
            length = length * 10 + (m_text[m_at].unicode() - u'0');
            if (length > m_text.size())
                return std::nullopt;
            ++m_at;
        }
        if (m_at == digitsStart || m_at == m_text.size() || m_text[m_at] != kItemMark)
            return std::nullopt;
        ++m_at;
        if (length > m_text.size() - m_at)
            return std::nullopt;
        const QStringView item = m_text.sliced(m_at, length);
        m_at += length;
        return item;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// Empty when any part of the text is not of the form: a damaged text keeps no reading, and the
// upload judges those addresses as it does a person no download wrote.
std::vector<std::pair<QString, QVariantMap>> readingsInText(QStringView text)
{
    std::vector<std::pair<QString, QVariantMap>> readings;
    Items items(text);
    while (!items.atEnd()) {
        const std::optional<QStringView> digest = items.next();
        const std::optional<QStringView> count = items.next();
        bool isCount = false;
        const int parts = count ? count->toInt(&isCount) : 0;
        if (!digest || !isCount || parts < 0)
            return {};
        QVariantMap reading;
        for (int part = 0; part < parts; ++part) {
            const std::optional<QStringView> key = items.next();
            const std::optional<QStringView> value = items.next();
            if (!key || !value)
                return {};
            reading.insert(key->toString(), value->toString());
        }
        readings.emplace_back(digest->toString(), std::move(reading));
    }
    return readings;
}

std::vector<std::pair<QString, QVariantMap>> readingsInDocument(const QString &text)
{
    std::vector<std::pair<QString, QVariantMap>> readings;
    const QJsonObject stored = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        readings.emplace_back(it.key(), it.value().toObject().toVariantMap());
    return readings;
}

} // namespace

QString propertyName()
{
    const QString asOf = AddressBookTool::contactLinkPropertyNames().asOfDate;
    return asOf.isEmpty() ? QString() : asOf + QStringLiteral(".addressReadings");
}

void keep(const PersonPtr &person,
          const std::vector<std::pair<GDataPostalAddress, QVariantMap>> &taken)
{
    const QString property = propertyName();
    if (property.isEmpty())
        return;
    // A person without addresses and without readings kept before is left unwritten: a download
    // of a large account writes only what holds addresses.
    if (taken.empty() && person->valueForProperty(property).toString().isEmpty())
        return;
    AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    if (book->typeOfProperty(RecordClass::Person, property) == PropertyType::Error)
        book->addPropertiesAndTypes(RecordClass::Person, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(*person, property,
                                     taken.empty() ? QString() : KeptText(taken).text());
}

std::optional<QVariantMap> Readings::of(const GDataPostalAddress &google) const
{
    if (m_readings.empty())
        return std::nullopt;
    const QString digest = m_keptAsDocument ? documentDigestOf(google) : Digest(google).hex();
    for (const auto &[kept, reading] : m_readings) {
        if (kept == digest)
            return reading;
    }
    return std::nullopt;
}

Readings readingsOf(const PersonPtr &person)
{
    Readings readings;
    const QString property = propertyName();
    if (property.isEmpty())
        return readings;
    const QString text = person->valueForProperty(property).toString();
    if (text.isEmpty())
        return readings;
    readings.m_keptAsDocument = text.front() == kDocumentStart;
    readings.m_readings =
        readings.m_keptAsDocument ? readingsInDocument(text) : readingsInText(text);
    return readings;
}

} // namespace addressreadings
