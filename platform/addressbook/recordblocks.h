#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <memory>

// Records made while a book is read, many to a block: an allocation of its own for each of
// 25,000 records was a large part of an open, and records made one after another lie together.
// A block goes when the last record made in it goes; the room of a record let go before then is
// not used again, as a book seldom lets go of many of the records it read.
class RecordBlocks
{
public:
    RecordBlocks() = default;
    ~RecordBlocks();
    RecordBlocks(const RecordBlocks &) = delete;
    RecordBlocks &operator=(const RecordBlocks &) = delete;

    template <typename T, typename... Args> std::shared_ptr<T> make(Args &&...args)
    {
        return std::allocate_shared<T>(Allocator<T>{this}, std::forward<Args>(args)...);
    }

private:
    struct Block;

    template <typename T> struct Allocator
    {
        using value_type = T;

        // Only made use of while the blocks are filled: a record's copy of it, kept for letting
        // go, outlives them.
        RecordBlocks *blocks;

        Allocator(RecordBlocks *blocks)
            : blocks(blocks)
        {}
        template <typename U>
        Allocator(const Allocator<U> &other)
            : blocks(other.blocks)
        {}
        T *allocate(std::size_t count)
        {
            return static_cast<T *>(blocks->take(count * sizeof(T), alignof(T)));
        }
        void deallocate(T *room, std::size_t) noexcept { letGo(room); }
        template <typename U> bool operator==(const Allocator<U> &) const { return true; }
    };

    void *take(std::size_t size, std::size_t alignment);
    // The room was taken from a block: the block goes with the last of its rooms.
    static void letGo(void *room) noexcept;
    static void release(Block *block) noexcept;

    Block *m_block = nullptr;
};
