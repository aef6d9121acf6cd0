#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace engine {

/// Heap memory faulted in ahead of need. A cold start's texture uploads spend most of their
/// time in the GL driver's first touch of the storage it allocates for each picture (the
/// kernel's page faults). `reserve` takes that much memory from the calling thread's heap and
/// faults it in on a helper thread while the caller goes on (making its GL context); `release`
/// hands it back to the allocator on the same thread, so the driver's next large allocations
/// reuse pages that are already there. With glibc only; elsewhere both calls do nothing. Main
/// thread only.
class PrefaultedHeap {
public:
    /// The process-wide reserve.
    static PrefaultedHeap& getInstance();

    /// Takes `bytes` (rounded up to whole pieces, at most 56 MiB) from this thread's heap and
    /// starts faulting them in. Large allocations come from the heap from here on (glibc's largest
    /// automatic threshold), so the memory handed back is where the next ones look. A second call
    /// while memory is held does nothing.
    void reserve(std::size_t bytes);
    /// Stops the helper (the part it has not reached stays as fresh memory) and hands the
    /// memory back to the allocator. Must be called on the thread that reserved it.
    void release();
    /// Ends the start-up's tuning of the allocator (after `release`): large blocks are mapped
    /// on their own again and go back to the system when freed, and what the heap holds free
    /// is returned now. Without it, every picture decoded later stays resident once freed.
    void endStartUp();
    /// True from `reserve` to `release`.
    bool isReserved() const { return !m_pieces.empty(); }
    /// Bytes the helper has faulted in so far (for tests and benchmarks).
    std::size_t faultedBytes() const { return m_faulted.load(std::memory_order_relaxed); }

    PrefaultedHeap() = default;
    ~PrefaultedHeap();
    PrefaultedHeap(const PrefaultedHeap&) = delete;
    PrefaultedHeap& operator=(const PrefaultedHeap&) = delete;

private:
    void fault(std::vector<void*> pieces, std::size_t pieceBytes);

    std::vector<void*> m_pieces;
    std::thread m_helper;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_faulted{0};
    [[maybe_unused]] bool m_tuned = false;  // only glibc's heap is tuned
};

}  // namespace engine
