/*
 * Keeps the last few list orders, each keyed by listing, revision and collection size. A hit
 * returns the kept order. A miss drops that listing's old order and every order of another
 * revision, evicts the oldest past kMostKept, and keeps what make returns.
 */
#include "tools/gdata-server/people/listingorders.h"

#include <algorithm>

namespace {

constexpr size_t kMostKept = 4;

} // namespace

const ListingOrders::Order &ListingOrders::order(const QString &listing, quint64 revision,
                                                 size_t collectionSize,
                                                 const std::function<Order()> &make)
{
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(),
                                   [&](const Kept &each) { return each.listing == listing; });
    if (kept != m_kept.end()) {
        if (kept->revision == revision && kept->collectionSize == collectionSize)
            return kept->order;
        m_kept.erase(kept);
    }
    // Orders of states gone by serve no list again.
    std::erase_if(m_kept, [&](const Kept &each) { return each.revision != revision; });
    if (m_kept.size() >= kMostKept)
        m_kept.pop_front();
    m_kept.push_back({listing, revision, collectionSize, make()});
    return m_kept.back().order;
}
