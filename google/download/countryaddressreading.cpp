#include "google/download/countryaddressreading.h"

#include "foundation/parsers/countrynames.h"
#include "google/entries/lineends.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/postalreader.h"

#include <QStringList>

#include <algorithm>

namespace tolvane {

namespace {

zeltor::GoogleAddress googleAddressOf(const postal::AddressParts &parts)
{
    const QStringList streets = parts.street.split(u'\n');
    return {streets.value(0), streets.mid(1).join(u'\n'), parts.city, parts.state, parts.zip,
            parts.country};
}

bool holds(const QString &part, const QString &text)
{
    return part.contains(text, Qt::CaseInsensitive);
}

// Google's street, its extended address and its post office box, each line on its own whatever
// its line ends.
QStringList streetLinesOf(const GDataAddressParts &parts)
{
    QStringList lines;
    for (const QString &part : {parts.streetAddress, parts.extendedAddress, parts.poBox}) {
        for (const QString &line : lineends::lineFeedsOnly(part).split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
    }
    return lines;
}

// Whether the line is nothing but Google's parts ("29600 Marbella", "Calle Real 12, 3º A", the
// country's name): the reading's street keeps such a line only where the reader placed no part
// there, and Google has placed each of them.
bool isMadeOfParts(const QString &line, const QStringList &streets, const GDataAddressParts &parts)
{
    QString rest = line;
    bool any = false;
    QStringList values = streets;
    values << parts.city << parts.region << parts.postalCode << parts.country;
    for (const QString &part : std::as_const(values)) {
        const QString value = part.trimmed();
        if (!value.isEmpty() && rest.contains(value, Qt::CaseInsensitive)) {
            rest.remove(value, Qt::CaseInsensitive);
            any = true;
        }
    }
    if (!any) {
        const QString code = parts.countryCode.trimmed().toLower();
        return !code.isEmpty() && postal::countryCodeForNameOrCode(line) == code;
    }
    return std::none_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Google's street lines in the place of the lines of the text they hold, in the text's order;
// a line of the text that none of them holds stays where it stands, after any of Google's lines
// that holds no line of the text, unless it is one of Google's other parts.
QString mergedStreet(const QString &read, const QStringList &google, const GDataAddressParts &parts)
{
    QStringList merged;
    QList<bool> placed(google.size(), false);
    for (const QString &line : lineends::lineFeedsOnly(read).split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        qsizetype holder = -1;
        for (qsizetype i = 0; i < google.size() && holder < 0; ++i) {
            if (holds(google[i], trimmed))
                holder = i;
        }
        if (holder >= 0) {
            if (!placed[holder])
                merged.append(google[holder]);
            placed[holder] = true;
        } else if (!isMadeOfParts(trimmed, google, parts)) {
            merged.append(trimmed);
        }
    }
    QStringList unplaced;
    for (qsizetype i = 0; i < google.size(); ++i) {
        if (!placed[i])
            unplaced.append(google[i]);
    }
    return (unplaced + merged).join(u'\n');
}

// Whether a part holds the line or some of it, or the line names the address's country.
bool heldByAPart(const QString &line, const postal::AddressParts &parts)
{
    QStringList values = parts.street.split(u'\n');
    values << parts.city << parts.state << parts.zip << parts.country;
    for (const QString &value : values) {
        const QString part = value.trimmed();
        if (!part.isEmpty() && (holds(part, line) || holds(line, part)))
            return true;
    }
    return !parts.countryCode.isEmpty() &&
           postal::countryCodeForNameOrCode(line) == parts.countryCode;
}

// Each part Google gives in the place of what the reading of its text found for that part
// alone: a part may be more exact than the text ("Vermont" for "VT"), but the text may say more
// than the parts (an address whose only part is its country code). A line of the text that no
// part holds once Google's parts are in (a town Google's city replaced) joins the street, so
// nothing the text says is lost.
postal::AddressParts withGoogleParts(const QString &text, const postal::AddressParts &read,
                                     const GDataAddressParts &parts)
{
    postal::AddressParts merged = read;
    merged.street = mergedStreet(read.street, streetLinesOf(parts), parts);
    const std::pair<QString postal::AddressParts::*, const QString &> replaced[] = {
        {&postal::AddressParts::city, parts.city},
        {&postal::AddressParts::state, parts.region},
        {&postal::AddressParts::zip, parts.postalCode},
        {&postal::AddressParts::country, parts.country}};
    for (const auto &[part, google] : replaced) {
        if (!google.trimmed().isEmpty())
            merged.*part = google.trimmed();
    }
    const QString code = parts.countryCode.trimmed().toLower();
    if (!code.isEmpty())
        merged.countryCode = code;
    else if (const QString named = postal::countryCodeForNameOrCode(parts.country.trimmed());
             !named.isEmpty())
        merged.countryCode = named;
    if (merged.country.isEmpty() && !code.isEmpty())
        merged.country = zeltor::countryNameForCode(code.toUpper());
    QStringList street = merged.street.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lineends::lineFeedsOnly(text).split(u'\n')) {
        if (!line.trimmed().isEmpty() && !heldByAPart(line.trimmed(), merged))
            street.append(line.trimmed());
    }
    merged.street = street.join(u'\n');
    return merged;
}

} // namespace

GoogleAddressReading readGoogleAddress(const GDataPostalAddress &address)
{
    return readGoogleAddress(address, postal::defaultCountryCode());
}

GoogleAddressReading readGoogleAddress(const GDataPostalAddress &address, const QString &home)
{
    postal::AddressParts parts = postal::readAddress(address.stringValue, home);
    if (address.parts)
        parts = withGoogleParts(address.stringValue, parts, *address.parts);
    return {googleAddressOf(parts), !parts.country.isEmpty(),
            !home.isEmpty() && parts.countryCode == home};
}

zeltor::GoogleAddress readAddressInCountryLayout(const GDataPostalAddress &address)
{
    return readAddressInCountryLayout(address, postal::defaultCountryCode(),
                                      VozuVeva::defaultCountry());
}

zeltor::GoogleAddress readAddressInCountryLayout(const GDataPostalAddress &address,
                                                 const QString &homeCode, const QString &homeName)
{
    GoogleAddressReading reading = readGoogleAddress(address, homeCode);
    if (!reading.countryNamed && reading.inHomeLayout)
        reading.address.country = homeName;
    return reading.address;
}

zeltor::GoogleAddress readAddressInCountryLayout(const QString &text)
{
    return readAddressInCountryLayout(GDataPostalAddress::postalAddressWithString(text));
}

GDataAddressParts googlePartsOf(const zeltor::GoogleAddress &address, const QString &countryCode)
{
    QString street = address.street1;
    if (!address.street2.isEmpty())
        street += u'\n' + address.street2;
    QString code = countryCode.trimmed().toUpper();
    if (code.isEmpty())
        code = postal::countryCodeForNameOrCode(address.country).toUpper();
    return {street, {}, {}, address.city, address.state, address.postal, address.country, code};
}

} // namespace tolvane
