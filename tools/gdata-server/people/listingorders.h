// The order of a list's entries, made for its first page and kept for the pages that follow, so a
// list is sorted once rather than once a page. A kept order holds while the server hands out no
// new updated time (every write that could add, hide or move an entry takes one) and the
// collection keeps its size; otherwise the page that asks makes it again.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class ListingOrders
{
public:
    // Positions in the account's collection, in the list's order.
    using Order = std::vector<size_t>;

    // The order of the list named listing (ListSelection::listing), made by make where none is
    // kept for the state the server is in. The reference holds until the next call.
    const Order &order(const QString &listing, quint64 revision, size_t collectionSize,
                       const std::function<Order()> &make);

private:
    struct Kept
    {
        QString listing;
        quint64 revision = 0;
        size_t collectionSize = 0;
        Order order;
    };
    // The newest last; a few, for lists of several accounts or clients read side by side.
    std::deque<Kept> m_kept;
};
