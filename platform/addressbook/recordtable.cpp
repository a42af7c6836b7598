/*
 * Records are kept in one vector of slots, probed linearly from hash & (size - 1). find stops at
 * the first empty slot, so a record must never have an empty slot between its home and its own
 * slot. insert keeps this by filling the first free slot of the run, and take keeps it by moving
 * later records of the run back into the hole.
 */
#include "platform/addressbook/recordtable.h"

#include "platform/addressbook/record.h"
#include "platform/addressbook/texthash.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kFirstSlots = 16;

} // namespace

std::size_t RecordTable::hashOf(const QString &uniqueId)
{
    return texthash::of(uniqueId);
}

qsizetype RecordTable::find(const QString &uniqueId) const
{
    return find(uniqueId, hashOf(uniqueId));
}

qsizetype RecordTable::find(const QString &uniqueId, std::size_t hash) const
{
    if (m_slots.empty())
        return -1;
    // The table is at most half full, so an empty slot always ends the loop; home(at + 1) wraps
    // past the last slot to the first.
    for (std::size_t at = home(hash);; at = home(at + 1)) {
        const Slot &slot = m_slots[at];
        if (!slot.record)
            return -1;
        // The stored hash is compared first, so the identifier's text is read only when the hashes
        // match.
        if (slot.hash == hash && slot.record->m_uniqueId == uniqueId)
            return qsizetype(at);
    }
}

void RecordTable::insert(const RecordPtr &record)
{
    insert(record, hashOf(record->m_uniqueId));
}

void RecordTable::insert(const RecordPtr &record, std::size_t hash)
{
    const qsizetype found = find(record->m_uniqueId, hash);
    if (found >= 0) {
        m_slots[std::size_t(found)].record = record;
        return;
    }
    // The first insert makes 16 slots; with 8 records in 16 slots the ninth gives (8 + 1) * 2 = 18
    // > 16 and doubles to 32.
    if (std::size_t(m_size + 1) * 2 > m_slots.size())
        rehash(std::max(kFirstSlots, m_slots.size() * 2));
    std::size_t at = home(hash);
    while (m_slots[at].record)
        at = home(at + 1);
    m_slots[at] = {hash, record};
    ++m_size;
}

void RecordTable::rehash(std::size_t slotCount)
{
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    // The hashes are kept: no identifier is read again.
    for (Slot &slot : old) {
        if (!slot.record)
            continue;
        std::size_t at = home(slot.hash);
        while (m_slots[at].record)
            at = home(at + 1);
        m_slots[at] = std::move(slot);
    }
}

RecordPtr RecordTable::value(const QString &uniqueId) const
{
    const qsizetype found = find(uniqueId);
    return found >= 0 ? m_slots[std::size_t(found)].record : nullptr;
}

RecordPtr RecordTable::take(const QString &uniqueId)
{
    const qsizetype found = find(uniqueId);
    if (found < 0)
        return nullptr;
    std::size_t hole = std::size_t(found);
    RecordPtr taken = std::move(m_slots[hole].record);
    // The records after it in its run move back into the hole where their probes would still find
    // them, so that a run never has a gap before a record that belongs to it.
    for (std::size_t at = home(hole + 1); m_slots[at].record; at = home(at + 1)) {
        const std::size_t mask = m_slots.size() - 1;
        const std::size_t fromHome = (at - home(m_slots[at].hash)) & mask;
        // With 16 slots and the hole at 5, a record at 7 whose home is 4 has fromHome 3 >= 2 and
        // moves to 5. A record at 7 whose home is 6 has 1 < 2 and stays, as a probe from 6 never
        // passes 5.
        if (fromHome >= ((at - hole) & mask)) {
            m_slots[hole] = std::move(m_slots[at]);
            hole = at;
        }
    }
    m_slots[hole] = {};
    --m_size;
    return taken;
}

void RecordTable::clear()
{
    m_slots = {};
    m_size = 0;
}

void RecordTable::swap(RecordTable &other) noexcept
{
    m_slots.swap(other.m_slots);
    std::swap(m_size, other.m_size);
}
