#include "engine/base/ObjectHeap.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_OBJECT_HEAP_GLOBAL true
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_OBJECT_HEAP_GLOBAL true
#endif
#endif
#ifndef ENGINE_OBJECT_HEAP_GLOBAL
#define ENGINE_OBJECT_HEAP_GLOBAL false
#endif

namespace engine {

namespace {
// Everything goes to the global allocator, so a sanitizer checks each block.
constexpr bool kGlobalOnly = ENGINE_OBJECT_HEAP_GLOBAL;
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = ObjectHeap::kLargestBlock / kGranule;
constexpr std::size_t kChunkBytes = std::size_t(2) << 20;  // one huge page

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    char* next = nullptr;  // the current chunk's unused part
    char* end = nullptr;
    std::size_t reserved = 0;
};

// Never destroyed: objects held by statics are freed after every other static is gone.
Heap& heap() {
    static Heap* instance = new Heap;
    return *instance;
}

std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGranule; }

// A chunk aligned to its own size, so the kernel can back it with one huge page.
char* takeChunk() {
    void* mapped =
        mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = aligned + kChunkBytes;
    const std::uintptr_t mappedEnd = start + 2 * kChunkBytes;
    if (mappedEnd > tail) munmap(reinterpret_cast<void*>(tail), mappedEnd - tail);
    char* chunk = reinterpret_cast<char*>(aligned);
    // Only a request: without huge pages the chunk works the same on small ones.
    madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
    return chunk;
}
}  // namespace

void* ObjectHeap::allocate(std::size_t bytes) {
    if (kGlobalOnly || bytes > kLargestBlock) return ::operator new(bytes);
    const std::size_t sizeClass = classOf(bytes);
    Heap& h = heap();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (FreeBlock* block = h.free[sizeClass]) {
        h.free[sizeClass] = block->next;
        return block;
    }
    const std::size_t blockBytes = (sizeClass + 1) * kGranule;
    if (static_cast<std::size_t>(h.end - h.next) < blockBytes) {
        // What is left of the old chunk is too small for this class; it stays unused.
        h.next = takeChunk();
        h.end = h.next + kChunkBytes;
        h.reserved += kChunkBytes;
    }
    void* block = h.next;
    h.next += blockBytes;
    return block;
}

void ObjectHeap::deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (kGlobalOnly || bytes > kLargestBlock) {
        ::operator delete(block, bytes);
        return;
    }
    Heap& h = heap();
    std::lock_guard<std::mutex> lock(h.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = h.free[classOf(bytes)];
    h.free[classOf(bytes)] = freed;
}

std::size_t ObjectHeap::reservedBytes() {
    Heap& h = heap();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.reserved;
}

}  // namespace engine
