// The records of a book in their order, by their places. Places only grow, so a record joins at
// the end; one that leaves leaves a hole, and the holes are closed up once they are as many as
// the records, so that a walk and a removal stay cheap in a book of 25,000 read at every start.
#pragma once

#include "platform/addressbook/recordclass.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

class RecordOrder
{
public:
    // place must be greater than every place already in the order.
    void append(quint64 place, RecordPtr record)
    {
        m_entries.emplace_back(place, std::move(record));
    }

    void erase(quint64 place)
    {
        const std::size_t at = positionOf(place);
        if (at == m_entries.size() || !m_entries[at].second)
            return;
        m_entries[at].second.reset();
        if (++m_holes * 2 >= m_entries.size())
            closeHoles();
    }

    void clear()
    {
        m_entries.clear();
        m_holes = 0;
    }

    std::size_t size() const { return m_entries.size() - m_holes; }

    // The record at the place; null when none is.
    RecordPtr at(quint64 place) const
    {
        const std::size_t found = positionOf(place);
        return found == m_entries.size() ? nullptr : m_entries[found].second;
    }

    // Each record in order.
    template <typename Visit> void forEach(Visit &&visit) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.second)
                visit(entry.second);
        }
    }

private:
    using Entry = std::pair<quint64, RecordPtr>;

    // Where the entry of the place stands, or the count of entries when none has it.
    std::size_t positionOf(quint64 place) const
    {
        const auto at = std::lower_bound(
            m_entries.cbegin(), m_entries.cend(), place,
            [](const Entry &entry, quint64 wanted) { return entry.first < wanted; });
        return at != m_entries.cend() && at->first == place ? std::size_t(at - m_entries.cbegin())
                                                            : m_entries.size();
    }

    void closeHoles()
    {
        std::erase_if(m_entries, [](const Entry &entry) { return !entry.second; });
        m_holes = 0;
    }

    std::vector<Entry> m_entries;
    std::size_t m_holes = 0;
};
