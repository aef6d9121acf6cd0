#pragma once

#include <cstddef>

namespace engine {

/// Where engine objects live: small blocks in size classes of 16 bytes, cut from 2 MiB chunks
/// that ask the kernel for huge pages. A scene of thousands of nodes and actions is walked
/// twice a frame; on 4 KiB pages those walks spend a large part of the frame on address
/// translation, and a general allocator scatters the blocks among everything else. Freed blocks
/// are kept for reuse, never returned to the system. Thread-safe (pages are parsed on workers).
/// Under AddressSanitizer every request goes to the global allocator, so its checks still see
/// each object.
class ObjectHeap {
public:
    /// Largest request served from the chunks; larger ones go to the global allocator.
    static constexpr std::size_t kLargestBlock = 1024;

    /// A block of at least `bytes`, 16-byte aligned. Throws std::bad_alloc when memory runs out.
    static void* allocate(std::size_t bytes);
    /// Takes back a block from allocate; `bytes` must be the size asked for.
    static void deallocate(void* block, std::size_t bytes) noexcept;
    /// Bytes of chunks taken from the system so far (for tests and benchmarks).
    static std::size_t reservedBytes();
};

}  // namespace engine
