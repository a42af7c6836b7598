// The loopback server's kept list orders: a list is sorted for its first page and the order
// serves its later pages, until a write or another size of the collection calls for a new one.

#include "tools/gdata-server/people/listingorders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Ask
{
    const char *listing;
    quint64 revision;
    size_t size;
    bool made; // whether the order is made anew for this ask
};

TEST(ListingOrdersTest, Order_IsMadeOncePerListingWhileTheStateHolds)
{
    const Ask asks[] = {
        {"a", 1, 10, true},  // a list's first page
        {"a", 1, 10, false}, // its later pages
        {"a", 1, 10, false}, //
        {"b", 1, 10, true},  // another list beside it
        {"a", 1, 10, false}, // does not push the first one out
        {"b", 1, 10, false}, //
        {"a", 2, 10, true},  // a write since
        {"a", 2, 11, true},  // an entry more
        {"b", 2, 11, true},  // the other list after the write
        {"c", 2, 11, true},  //
        {"d", 2, 11, true},  //
        {"e", 2, 11, true},  //
        {"f", 2, 11, true},  // a few lists are kept, the oldest goes
        {"f", 2, 11, false}, //
        {"a", 2, 11, true},  //
    };
    ListingOrders orders;
    size_t made = 0;
    std::map<std::string, size_t> madeFor; // each listing's newest order, by when it was made
    for (const Ask &ask : asks) {
        SCOPED_TRACE(std::string(ask.listing) + " " + std::to_string(ask.revision) + " " +
                     std::to_string(ask.size));
        const size_t before = made;
        const ListingOrders::Order &order =
            orders.order(QLatin1String(ask.listing), ask.revision, ask.size, [&] {
                madeFor[ask.listing] = ++made;
                return ListingOrders::Order(ask.size, made);
            });
        EXPECT_EQ(made - before, ask.made ? 1u : 0u);
        // The order given is the newest one made for that listing.
        ASSERT_EQ(order.size(), ask.size);
        EXPECT_EQ(order.front(), madeFor[ask.listing]);
    }
}

} // namespace
