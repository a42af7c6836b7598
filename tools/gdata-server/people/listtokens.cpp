/*
 * Writes each token as a compact JSON object with one-letter keys, prefixed by kLead and
 * base64-encoded. A token is read back only when the prefix is there and the rest parses as a JSON
 * object. Page and sync tokens both carry the hash from parametersOf, which ListSelection compares
 * with the current call's.
 */
#include "tools/gdata-server/people/listtokens.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Two leading bytes that encode as "+/", and a length that leaves padding: every token holds
// the three characters a client must percent-encode.
constexpr char kLead[] = "\xFB\xFF";
constexpr qsizetype kLeadSize = 2;

QString encoded(const QJsonObject &object)
{
    QByteArray bytes =
        QByteArray(kLead, kLeadSize) + QJsonDocument(object).toJson(QJsonDocument::Compact);
    // A length that is a multiple of three would encode with no '=', so a space is added; the JSON
    // reader skips it as trailing whitespace.
    if (bytes.size() % 3 == 0)
        bytes += ' ';
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QJsonObject> decoded(const QString &text)
{
    const auto bytes =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || !bytes.decoded.startsWith(QByteArray(kLead, kLeadSize)))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.decoded.mid(kLeadSize));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

namespace listtokens {

QString parametersOf(const QUrlQuery &query, const QStringList &tokens)
{
    QStringList items;
    // Fully decoded and sorted, so neither the order nor the encoding of the parameters changes
    // the hash; a repeated parameter stays as several items.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!tokens.contains(name))
            items.append(name + u'=' + value);
    }
    items.sort();
    // Only the first 16 hex digits of the SHA-1 are kept.
    return QString::fromLatin1(
        QCryptographicHash::hash(items.join(u'&').toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

QString pageToken(const Page &page)
{
    return encoded(
        {{"o", page.offset}, {"t", page.startedMs}, {"n", page.newestMs}, {"p", page.parameters}});
}

std::optional<Page> readPageToken(const QString &text, qint64 nowMs)
{
    if (text.isEmpty())
        return Page{0, nowMs, 0, {}};
    const auto object = decoded(text);
    // An offset that is missing, not a number or negative makes the token unreadable.
    if (!object || !object->value("o").isDouble() || object->value("o").toInt(-1) < 0)
        return std::nullopt;
    // Missing times read as zero.
    return Page{object->value("o").toInt(), object->value("t").toInteger(),
                object->value("n").toInteger(), object->value("p").toString()};
}

QString syncToken(const QString &email, const QString &kind, const Sync &sync)
{
    return encoded({{"a", email},
                    {"k", kind},
                    {"s", sync.sinceMs},
                    {"i", sync.issuedMs},
                    {"p", sync.parameters}});
}

std::optional<Sync> readSyncToken(const QString &text, const QString &email, const QString &kind)
{
    const auto object = decoded(text);
    if (!object || object->value("a").toString() != email || object->value("k").toString() != kind)
        return std::nullopt;
    return Sync{object->value("s").toInteger(), object->value("i").toInteger(),
                object->value("p").toString()};
}

} // namespace listtokens
