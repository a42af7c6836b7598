// The structured parts of a People address, the keys Google keeps beside its formattedValue.
#pragma once

#include "platform/gdata/entries/gdatacontactelements.h"

#include <QJsonObject>
#include <QLatin1StringView>

#include <optional>

namespace peopleaddressparts {

struct Key
{
    const char *name;
    QString GDataAddressParts::*part;
};

inline constexpr Key kKeys[] = {
    {"streetAddress", &GDataAddressParts::streetAddress},
    {"extendedAddress", &GDataAddressParts::extendedAddress},
    {"poBox", &GDataAddressParts::poBox},
    {"city", &GDataAddressParts::city},
    {"region", &GDataAddressParts::region},
    {"postalCode", &GDataAddressParts::postalCode},
    {"country", &GDataAddressParts::country},
    {"countryCode", &GDataAddressParts::countryCode},
};

// Parts of which none is given are no parts.
std::optional<GDataAddressParts> known(const GDataAddressParts &parts);

// The parts an address of a person holds, none when it holds none of them.
template <typename View> std::optional<GDataAddressParts> read(const View &address)
{
    GDataAddressParts parts;
    for (const Key &key : kKeys)
        parts.*key.part = address.member(QLatin1StringView(key.name)).toString();
    return known(parts);
}

// Every part into the address, and no key of the parts it does not hold.
void write(QJsonObject &address, const GDataAddressParts &parts);

} // namespace peopleaddressparts
