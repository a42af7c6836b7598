/*
 * Both functions walk kKeys, which pairs each JSON key with its GDataAddressParts member: known
 * keeps the parts only if any one is non-empty, and write sets or removes each key to match.
 */
#include "platform/gdata/people/peopleaddressparts.h"

namespace peopleaddressparts {

std::optional<GDataAddressParts> known(const GDataAddressParts &parts)
{
    for (const Key &key : kKeys) {
        if (!(parts.*key.part).isEmpty())
            return parts;
    }
    return std::nullopt;
}

void write(QJsonObject &address, const GDataAddressParts &parts)
{
    for (const Key &key : kKeys) {
        const QString &value = parts.*key.part;
        if (value.isEmpty())
            address.remove(QLatin1String(key.name));
        else
            address.insert(QLatin1String(key.name), value);
    }
}

} // namespace peopleaddressparts
