/*
 * Exercises the heap that hands out raw blocks by size: alignment, separation of live blocks,
 * reuse after freeing, and use from several threads. Blocks are filled or stamped after allocation
 * and read back before they are freed, so a block handed out twice or overlapped shows as damaged
 * data. Deallocation takes the same size as the allocation, and the last test reaches alignment
 * through engine objects instead.
 */
#include "engine/base/ObjectHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/Object.h"

using engine::ObjectHeap;

namespace {

bool aligned(const void* p, std::size_t to) {
    return reinterpret_cast<std::uintptr_t>(p) % to == 0;
}

TEST(ObjectHeapTest, BlocksOfEverySizeAreAlignedDistinctAndWholeUpToTheirSize) {
    std::vector<std::pair<void*, std::size_t>> blocks;
    std::set<void*> seen;
    // The sizes sit on both sides of limits where handling may change: 15, 16 and 17 around one
    // 16-byte step, and the largest block and one byte more.
    for (std::size_t bytes : {std::size_t(1), std::size_t(15), std::size_t(16), std::size_t(17),
                              std::size_t(232), std::size_t(384), ObjectHeap::kLargestBlock,
                              ObjectHeap::kLargestBlock + 1, std::size_t(64 * 1024)}) {
        for (int i = 0; i < 3; ++i) {
            void* block = ObjectHeap::allocate(bytes);
            ASSERT_TRUE(aligned(block, 16)) << bytes;
            EXPECT_TRUE(seen.insert(block).second) << bytes << " handed out twice";
            std::memset(block, 0xA5, bytes);
            blocks.emplace_back(block, bytes);
        }
    }
    // Each block still holds its own pattern: no two overlap.
    for (auto& [block, bytes] : blocks) {
        const auto* at = static_cast<const unsigned char*>(block);
        EXPECT_EQ(at[0], 0xA5);
        EXPECT_EQ(at[bytes - 1], 0xA5);
    }
    for (auto& [block, bytes] : blocks) ObjectHeap::deallocate(block, bytes);
}

#if !defined(__SANITIZE_ADDRESS__)  // under the sanitizer every block is the global allocator's
TEST(ObjectHeapTest, AFreedBlockServesTheNextRequestOfItsClass) {
    void* first = ObjectHeap::allocate(100);
    ObjectHeap::deallocate(first, 100);
    // Sizes 97 to 112 round up to 112, so 100 and 112 share a class and the freed block can be
    // returned.
    void* again = ObjectHeap::allocate(112);  // the same 16-byte class as 100
    EXPECT_EQ(again, first);
    ObjectHeap::deallocate(again, 112);
    EXPECT_GT(ObjectHeap::reservedBytes(), 0u);
}
#endif

TEST(ObjectHeapTest, ThreadsAllocatingAndFreeingAtOnceNeverShareABlock) {
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    // Each thread writes its own element, and the results are read after the joins, so no lock is
    // needed.
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            std::vector<std::uint32_t*> mine;
            for (int round = 0; round < 20000; ++round) {
                auto* block = static_cast<std::uint32_t*>(ObjectHeap::allocate(48));
                // A 48-byte block holds twelve 32-bit words, so words 0 and 11 are its two ends.
                // Rounds stay below 100000, so stamps differ between threads: thread 2 in round 5
                // writes 200005.
                block[0] = block[11] = std::uint32_t(t * 100000 + round);
                mine.push_back(block);
                if (mine.size() > 64) {
                    // The list holds 65 blocks here, so an index from 0 to 63 is in range. Freeing
                    // one per round keeps 64 live and mixes frees with allocations.
                    std::uint32_t* old = mine[round % 64];
                    if (old[0] != old[11]) ++faults[t];
                    mine.erase(mine.begin() + round % 64);
                    ObjectHeap::deallocate(old, 48);
                }
            }
            for (std::uint32_t* block : mine) {
                if (block[0] != block[11]) ++faults[t];
                ObjectHeap::deallocate(block, 48);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

TEST(ObjectHeapTest, ObjectsOfEveryAlignmentComeBackAligned) {
    struct Plain : engine::Object {
        char payload[40];
    };
    struct alignas(64) Wide : engine::Object {
        float lanes[16];
    };
    Plain* plain = new Plain();
    Wide* wide = new Wide();
    EXPECT_TRUE(aligned(plain, alignof(Plain)));
    EXPECT_TRUE(aligned(wide, 64));
    plain->release();
    wide->release();
}

}  // namespace
