#pragma once

#include "tests/support/phonetypedaddresses.h"
#include "tests/support/postaladdresscases.h"
#include "tests/support/worldaddresscases.h"

#include <span>
#include <vector>

// Every table of postal addresses, for the tests that run over all of them: as people write
// their addresses, as their post offices do, and as people type them into a phone.
inline constexpr std::span<const PostalAddressCase> kPostalAddressTables[] = {
    kPostalAddressCases, kWorldAddressCases, kPhoneTypedAddressCases};

// Every case of every table, in order.
inline std::vector<const PostalAddressCase *> allPostalAddressCases()
{
    std::vector<const PostalAddressCase *> cases;
    for (const std::span<const PostalAddressCase> table : kPostalAddressTables) {
        for (const PostalAddressCase &c : table)
            cases.push_back(&c);
    }
    return cases;
}
