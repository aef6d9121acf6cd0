#include "engine/system/PrefaultedHeap.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

#if defined(__GLIBC__)
// glibc's largest automatic mmap threshold (it raises the threshold up to this as large blocks
// are freed) and the trim threshold it pairs with it: below it a large block comes from the
// heap, so memory handed back there is reused rather than mapped afresh.
constexpr std::size_t kLargestHeapBlock = 32u << 20;
constexpr std::size_t kTrimThreshold = 2 * kLargestHeapBlock;
// Pieces under the threshold, so that they come from the heap side by side and merge into one
// free block when handed back.
constexpr std::size_t kPieceBytes = 8u << 20;
// More would be over the trim threshold once handed back, and returned to the system at once.
constexpr std::size_t kMostReserved = kTrimThreshold - kPieceBytes;
// The helper checks for a stop between steps.
constexpr std::size_t kStepBytes = 1u << 20;
// After the start-up: a decoded picture, a texture's storage or a file read of this size or
// more has a mapping of its own, so freeing it gives the memory back at once; and free memory
// at the heap's top beyond the trim threshold goes back too.
constexpr std::size_t kMappedBlock = 1u << 20;
constexpr std::size_t kTrimAfterStart = 4u << 20;
#endif

}  // namespace

PrefaultedHeap& PrefaultedHeap::getInstance() {
    // Never destroyed: a helper still running at exit must not meet a destroyed object.
    static auto* heap = new PrefaultedHeap();
    return *heap;
}

PrefaultedHeap::~PrefaultedHeap() { release(); }

void PrefaultedHeap::reserve(std::size_t bytes) {
#if defined(__GLIBC__)
    if (bytes == 0 || isReserved()) return;
    if (!m_tuned) {
        // Fixed at what glibc's own rule ends at once a block this large has been freed, so
        // the heap behaves after the start as it would have anyway.
        m_tuned = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) == 1 &&
                  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimThreshold)) == 1;
        if (!m_tuned) return;
    }
    const std::size_t count = (std::min(bytes, kMostReserved) + kPieceBytes - 1) / kPieceBytes;
    for (std::size_t i = 0; i < count; ++i) {
        void* piece = std::malloc(kPieceBytes);
        if (!piece) break;
        m_pieces.push_back(piece);
    }
    if (m_pieces.empty()) return;
    m_stop.store(false);
    m_faulted.store(0);
    m_helper = std::thread(&PrefaultedHeap::fault, this, m_pieces, kPieceBytes);
#else
    (void)bytes;
#endif
}

void PrefaultedHeap::fault(std::vector<void*> pieces, std::size_t pieceBytes) {
#if defined(__GLIBC__)
    // A write per page, not madvise(MADV_POPULATE_WRITE): that holds the address space's lock
    // through each call and stalls the caller's own mappings (the GL driver loading).
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (void* piece : pieces) {
        auto* bytes = static_cast<volatile char*>(piece);
        for (std::size_t at = 0; at < pieceBytes; at += kStepBytes) {
            if (m_stop.load(std::memory_order_relaxed)) return;
            const std::size_t stepEnd = std::min(pieceBytes, at + kStepBytes);
            for (std::size_t p = at; p < stepEnd; p += page) bytes[p] = 0;
            m_faulted.fetch_add(stepEnd - at, std::memory_order_relaxed);
        }
    }
#else
    (void)pieces;
    (void)pieceBytes;
#endif
}

void PrefaultedHeap::release() {
    if (!isReserved()) return;
    m_stop.store(true);
    if (m_helper.joinable()) m_helper.join();
    for (void* piece : m_pieces) std::free(piece);
    m_pieces.clear();
}

void PrefaultedHeap::endStartUp() {
    release();
#if defined(__GLIBC__)
    if (!m_tuned) return;
    m_tuned = false;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimAfterStart));
    malloc_trim(0);
#endif
}

}  // namespace engine
