#include "foundation/parsers/addressparser.h"

#include "foundation/log.h"
#include "foundation/parsers/countrynames.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/postalreader.h"

#include <QStringList>

namespace zeltor {

namespace {

// The reading's street lines as the first street and the rest.
GoogleAddress googleAddressOf(const postal::AddressParts &parts)
{
    const QStringList streets = parts.street.split(u'\n');
    return {streets.value(0), streets.mid(1).join(u'\n'), parts.city, parts.state, parts.zip,
            parts.country};
}

} // namespace

GoogleAddress unpackAddress(const QString &text)
{
    const QString home = postal::defaultCountryCode();
    const postal::AddressParts parts = postal::readAddress(text, home);
    if (parts == postal::AddressParts{}) {
        tlog::message(QStringLiteral("NSString"), QStringLiteral("unpackAddress"),
                      QStringLiteral("No Rows in googleAddress"));
        return {};
    }
    GoogleAddress address = googleAddressOf(parts);
    // An address that names no country and is written in the home country's layout is in it.
    if (address.country.isEmpty() && !home.isEmpty() && parts.countryCode == home)
        address.country = VozuVeva::defaultCountry();
    return address;
}

} // namespace zeltor
