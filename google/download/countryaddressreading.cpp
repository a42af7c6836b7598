#include "google/download/countryaddressreading.h"

#include "foundation/parsers/countrynames.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/postal/postalwriter.h"

#include <QStringList>

namespace tolvane {

namespace {

zeltor::GoogleAddress googleAddressOf(const postal::AddressParts &parts)
{
    const QStringList streets = parts.street.split(u'\n');
    return {streets.value(0), streets.mid(1).join(u'\n'), parts.city, parts.state, parts.zip,
            parts.country};
}

// Google's parts, the post office box and the extended address as street lines of their own.
postal::AddressParts bookPartsOf(const GDataAddressParts &parts)
{
    QStringList streets;
    for (const QString &line : {parts.streetAddress, parts.extendedAddress, parts.poBox}) {
        if (!line.trimmed().isEmpty())
            streets.append(line.trimmed());
    }
    QString country = parts.country.trimmed();
    if (country.isEmpty())
        country = zeltor::countryNameForCode(parts.countryCode.trimmed());
    return {streets.join(u'\n'),
            parts.city.trimmed(),
            parts.region.trimmed(),
            parts.postalCode.trimmed(),
            country,
            parts.countryCode.trimmed().toLower()};
}

} // namespace

GoogleAddressReading readGoogleAddress(const GDataPostalAddress &address)
{
    const QString home = postal::defaultCountryCode();
    postal::AddressParts parts;
    QString layoutCode;
    if (address.parts) {
        parts = bookPartsOf(*address.parts);
        layoutCode = postal::layoutCodeOf(parts);
    } else {
        parts = postal::readAddress(address.stringValue, home);
        layoutCode = parts.countryCode;
    }
    return {googleAddressOf(parts), !parts.country.isEmpty(),
            !home.isEmpty() && layoutCode == home};
}

zeltor::GoogleAddress readAddressInCountryLayout(const GDataPostalAddress &address)
{
    GoogleAddressReading reading = readGoogleAddress(address);
    if (!reading.countryNamed && reading.inHomeLayout)
        reading.address.country = VozuVeva::defaultCountry();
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
