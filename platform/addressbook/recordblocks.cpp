#include "platform/addressbook/recordblocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Blocks are aligned to their size, so that the block of any room in it is found from the
// room's address alone: a record lets go of its room long after the blocks were filled.
constexpr std::size_t kBlockBytes = 64 * 1024;

} // namespace

struct RecordBlocks::Block
{
    // The blocks while they fill it, and each room taken from it and not yet let go.
    std::atomic<std::size_t> users{1};
    // Where the next room may begin, from the start of the block.
    std::size_t free = sizeof(Block);
};

namespace {

std::size_t alignedUp(std::size_t offset, std::size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}

} // namespace

RecordBlocks::~RecordBlocks()
{
    release(m_block);
}

void *RecordBlocks::take(std::size_t size, std::size_t alignment)
{
    std::size_t at = m_block ? alignedUp(m_block->free, alignment) : kBlockBytes;
    if (at + size > kBlockBytes) {
        at = alignedUp(sizeof(Block), alignment);
        if (at + size > kBlockBytes)
            throw std::bad_alloc();
        void *room = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (!room)
            throw std::bad_alloc();
        release(m_block);
        m_block = new (room) Block;
    }
    m_block->free = at + size;
    // Only the thread filling the block takes rooms; others may let go of theirs meanwhile.
    m_block->users.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<char *>(m_block) + at;
}

void RecordBlocks::letGo(void *room) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(room);
    release(reinterpret_cast<Block *>(address & ~std::uintptr_t(kBlockBytes - 1)));
}

void RecordBlocks::release(Block *block) noexcept
{
    if (block && block->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        std::free(block);
    }
}
