#include "google/entries/addresstextedit.h"

#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/postal/postalwriter.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace tolvane {

namespace {

struct Splice
{
    qsizetype start;
    qsizetype length;
    QString text;
};

QString lineEndOf(const QString &text)
{
    if (text.contains(QStringLiteral("\r\n")))
        return QStringLiteral("\r\n");
    if (!text.contains(u'\n') && text.contains(u'\r'))
        return QStringLiteral("\r");
    return QStringLiteral("\n");
}

// Ideographic scripts write their parts without a space between them ("東京都千代田区千代田1-1"),
// so an ideograph ends no word of the part beside it.
bool isWordCharacter(const QString &text, qsizetype index)
{
    return index >= 0 && index < text.size() && text.at(index).isLetterOrNumber() &&
           text.at(index).unicode() < 0x2e80;
}

// Where the value stands in the text as a part of its own (not inside a longer word), from
// `from` on; -1 where it does not.
qsizetype partAt(const QString &text, const QString &value, qsizetype from)
{
    for (qsizetype at = text.indexOf(value, from); at >= 0; at = text.indexOf(value, at + 1)) {
        if (!isWordCharacter(text, at - 1) && !isWordCharacter(text, at + value.size()))
            return at;
    }
    return -1;
}

QString writtenAnew(const zeltor::GoogleAddress &wanted, const QString &countryCode,
                    bool withCountry)
{
    QString street = wanted.street1;
    if (!wanted.street2.isEmpty())
        street += u'\n' + wanted.street2;
    return postal::writeAddress({street, wanted.city, wanted.state, wanted.postal,
                                 withCountry ? wanted.country : QString(), countryCode});
}

// The splices that change the street lines, the city, the state and the postcode; nothing where
// a changed part cannot be placed.
std::optional<QList<Splice>> partSplices(const QString &text, const zeltor::GoogleAddress &read,
                                         const zeltor::GoogleAddress &shown,
                                         const zeltor::GoogleAddress &wanted,
                                         qsizetype countryStart)
{
    QList<Splice> splices;
    const qsizetype streetStart = read.street1.isEmpty() ? 0 : partAt(text, read.street1, 0);
    if (streetStart < 0)
        return std::nullopt;
    qsizetype streetEnd = streetStart + read.street1.size();
    if (shown.street1 != wanted.street1) {
        if (read.street1.isEmpty() || wanted.street1.isEmpty())
            return std::nullopt;
        splices.append({streetStart, read.street1.size(), wanted.street1});
    }
    if (!read.street2.isEmpty()) {
        const qsizetype at = text.indexOf(read.street2, streetEnd);
        if (at < 0)
            return std::nullopt;
        // A street that loses its further lines loses the line ends before them too, so the
        // text gains no empty line.
        if (wanted.street2.isEmpty() && !shown.street2.isEmpty())
            splices.append({streetEnd, at + read.street2.size() - streetEnd, QString()});
        else if (shown.street2 != wanted.street2)
            splices.append({at, read.street2.size(), wanted.street2});
        streetEnd = at + read.street2.size();
    } else if (!wanted.street2.isEmpty()) {
        splices.append({streetEnd, 0, lineEndOf(text) + wanted.street2});
    }
    const struct
    {
        const QString &was;
        const QString &shown;
        const QString &now;
    } parts[] = {{read.city, shown.city, wanted.city},
                 {read.state, shown.state, wanted.state},
                 {read.postal, shown.postal, wanted.postal}};
    for (const auto &[was, before, now] : parts) {
        if (before == now)
            continue;
        // A part added or taken away changes its separators too.
        if (was.isEmpty() || now.isEmpty())
            return std::nullopt;
        qsizetype at = partAt(text, was, streetEnd);
        if (at < 0 || at >= countryStart)
            at = partAt(text, was, 0);
        if (at < 0 || (at >= streetStart && at < streetEnd))
            return std::nullopt;
        splices.append({at, was.size(), now});
    }
    return splices;
}

} // namespace

QString editedAddressText(const QString &text, const zeltor::GoogleAddress &shown,
                          const zeltor::GoogleAddress &wanted)
{
    const postal::AddressParts layout = postal::readAddress(text, postal::defaultCountryCode());
    const QStringList streets = layout.street.split(u'\n');
    const zeltor::GoogleAddress read{streets.value(0), streets.mid(1).join(u'\n'),
                                     layout.city,      layout.state,
                                     layout.zip,       layout.country};
    const bool countryNamed = !read.country.isEmpty();
    const bool countryChanged = wanted.country != shown.country;
    // The country line: the text's last line where it names one.
    const qsizetype countryStart = countryNamed ? text.lastIndexOf(read.country) : text.size();
    const std::optional<QList<Splice>> splices =
        partSplices(text, read, shown, wanted, countryStart);
    if (!splices || countryStart < 0)
        return writtenAnew(wanted, layout.countryCode, countryNamed || countryChanged);
    QString edited = text;
    QList<Splice> ordered = *splices;
    if (countryChanged) {
        if (countryNamed)
            ordered.append({countryStart, read.country.size(), wanted.country});
        else if (!wanted.country.isEmpty())
            ordered.append({text.size(), 0, lineEndOf(text) + wanted.country});
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const Splice &a, const Splice &b) { return a.start > b.start; });
    for (qsizetype i = 1; i < ordered.size(); ++i) {
        if (ordered[i].start + ordered[i].length > ordered[i - 1].start)
            return writtenAnew(wanted, layout.countryCode, countryNamed || countryChanged);
    }
    for (const Splice &splice : ordered)
        edited.replace(splice.start, splice.length, splice.text);
    return edited;
}

void applyEdit(GDataAddressParts &parts, const zeltor::GoogleAddress &shown,
               const zeltor::GoogleAddress &wanted)
{
    if (shown.street1 != wanted.street1 || shown.street2 != wanted.street2) {
        parts.streetAddress = wanted.street1;
        if (!wanted.street2.isEmpty())
            parts.streetAddress += u'\n' + wanted.street2;
        parts.extendedAddress.clear();
        parts.poBox.clear();
    }
    if (shown.city != wanted.city)
        parts.city = wanted.city;
    if (shown.state != wanted.state)
        parts.region = wanted.state;
    if (shown.postal != wanted.postal)
        parts.postalCode = wanted.postal;
    if (shown.country != wanted.country) {
        parts.country = wanted.country;
        parts.countryCode = postal::countryCodeForNameOrCode(wanted.country).toUpper();
    }
}

QString newAddressText(const zeltor::GoogleAddress &address)
{
    return writtenAnew(address, QString(), true);
}

} // namespace tolvane
