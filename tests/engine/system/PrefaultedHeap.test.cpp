// Memory reserved and faulted in on the helper is what the next large allocations on the
// reserving thread get, already resident; releasing early stops the helper at once.
#include "engine/system/PrefaultedHeap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace engine;

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Pages of [block, block + bytes) that are resident.
std::size_t residentPages(void* block, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto begin = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(block) + bytes;
    std::vector<unsigned char> resident((end - begin + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return 0;
    std::size_t count = 0;
    for (unsigned char r : resident) count += r & 1;
    return count;
}

TEST(PrefaultedHeapTest, TheNextLargeAllocationFindsItsPagesResident) {
    constexpr std::size_t kReserved = 24u << 20;
    constexpr std::size_t kTexture = 16u << 20;  // a 2048 x 2048 page's storage
    PrefaultedHeap heap;
    heap.reserve(kReserved);
    ASSERT_TRUE(heap.isReserved());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (heap.faultedBytes() < kReserved && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(heap.faultedBytes(), kReserved);
    heap.release();
    EXPECT_FALSE(heap.isReserved());
    void* block = std::malloc(kTexture);
    ASSERT_NE(block, nullptr);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Fresh memory would have none resident until written.
    EXPECT_GE(residentPages(block, kTexture), kTexture / page);
    std::free(block);
}
#endif

TEST(PrefaultedHeapTest, ReleasingAtOnceStopsTheHelperAndCanReserveAgain) {
    PrefaultedHeap heap;
    heap.release();  // nothing held: nothing to do
    for (int round = 0; round < 3; ++round) {
        heap.reserve(48u << 20);
        heap.reserve(8u << 20);  // held already: ignored
        heap.release();
        EXPECT_FALSE(heap.isReserved());
    }
    heap.reserve(0);
    EXPECT_FALSE(heap.isReserved());
}

}  // namespace
