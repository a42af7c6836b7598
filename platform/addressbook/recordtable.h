#pragma once

#include "platform/addressbook/recordclass.h"

#include <QString>

#include <cstddef>
#include <vector>

// The records of a book by their unique identifiers. Each identifier's hash is kept beside its
// record, so a lookup compares the text of no record but the one it finds: a QHash compares the
// key of every entry its probe passes, each a text elsewhere in memory, and the table of a book of
// 25,000 is filled at every start.
class RecordTable
{
public:
    // The hash of a unique identifier, as insert and prefetch take it.
    static std::size_t hashOf(const QString &uniqueId);
    // Brings the slot that a record of that hash would take into the cache, so that its insert a
    // while later does not wait for the memory: inserts that follow one another at random places
    // in a large table wait at each.
    void prefetch(std::size_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[home(hash)]);
    }
    // Replaces the record of the same unique identifier.
    void insert(const RecordPtr &record);
    // hash: hashOf(its unique identifier).
    void insert(const RecordPtr &record, std::size_t hash);
    // Null when there is none.
    RecordPtr value(const QString &uniqueId) const;
    bool contains(const QString &uniqueId) const { return find(uniqueId) >= 0; }
    // The record taken out; null when there was none.
    RecordPtr take(const QString &uniqueId);
    void clear();
    void swap(RecordTable &other) noexcept;

    // Each record, in no particular order.
    template <typename Visit> void forEach(Visit &&visit) const
    {
        for (const Slot &slot : m_slots) {
            if (slot.record)
                visit(slot.record);
        }
    }

private:
    struct Slot
    {
        std::size_t hash = 0;
        RecordPtr record;
    };

    // The slot of the record, or -1.
    qsizetype find(const QString &uniqueId) const;
    qsizetype find(const QString &uniqueId, std::size_t hash) const;
    std::size_t home(std::size_t hash) const { return hash & (m_slots.size() - 1); }
    void rehash(std::size_t slotCount);

    // Open addressing with linear probing, at most half full; the size is a power of two.
    std::vector<Slot> m_slots;
    qsizetype m_size = 0;
};
