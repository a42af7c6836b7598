#include "platform/addressbook/addressformatter.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/postalwriter.h"

namespace addressformatter {

QString countryCodeForName(const QString &countryName)
{
    return postal::countryCodeForName(countryName);
}

QString formattedAddress(const QVariantMap &address)
{
    const auto part = [&address](const QString &key) {
        return address.value(key).toString();
    };
    return postal::writeBookAddress({part(kABAddressStreetKey), part(kABAddressCityKey),
                                     part(kABAddressStateKey), part(kABAddressZIPKey),
                                     part(kABAddressCountryKey), part(kABAddressCountryCodeKey)});
}

} // namespace addressformatter
