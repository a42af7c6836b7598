#include "platform/addressbook/recordblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct alignas(64) Aligned
{
    explicit Aligned(int value)
        : value(value)
    {}
    int value;
};

} // namespace

TEST(RecordBlocks, WhatIsMadeOutlivesTheBlocksAndEachOtherInAnyOrder)
{
    // Enough to fill many blocks; a block let go while something made in it still lives is a
    // use after free, which the sanitizers report.
    constexpr int kMade = 5000;
    std::vector<std::shared_ptr<Aligned>> made;
    {
        RecordBlocks blocks;
        for (int i = 0; i < kMade; ++i)
            made.push_back(blocks.make<Aligned>(i));
    }
    for (int i = 0; i < kMade; ++i) {
        ASSERT_EQ(made[i]->value, i);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(made[i].get()) % alignof(Aligned), 0u);
    }
    for (int i = 0; i < kMade; i += 2)
        made[i].reset();
    for (int i = 1; i < kMade; i += 2)
        ASSERT_EQ(made[i]->value, i);
    made.clear();
}
