#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class RenderTexture;

/// Off-screen images kept for reuse, so that a screen change that needs window-sized images
/// neither allocates nor clears new ones on its first frame.
///
/// An image is free while the pool is its only holder and it has no parent. The pool lives
/// as long as the renderer; after a GL context loss its images come back with the other
/// render textures (RenderTexture::restoreAll), their content undefined.
class RenderTargetPool {
public:
    /// Most images kept; beyond that acquire makes images the pool does not keep.
    static constexpr std::size_t kMaxKept = 6;

    RenderTargetPool() = default;
    ~RenderTargetPool();
    RenderTargetPool(const RenderTargetPool&) = delete;
    RenderTargetPool& operator=(const RenderTargetPool&) = delete;

    /// An autoreleased free image of `width` x `height` pixels, reset to the state a new one
    /// has (position, scale, rotation, visibility, blend function, no restore handler) except
    /// its pixels, which are whatever it last held: callers clear or cover them. Made (and
    /// kept while there is room) when none is free; nullptr (logged) when it cannot be made.
    RenderTexture* acquire(int width, int height);
    /// Makes images until `count` of `width` x `height` are kept (within kMaxKept).
    void reserve(int count, int width, int height);
    /// Lets go of every kept image (those still in use live on with their holders).
    void clear();

    std::size_t size() const { return m_targets.size(); }
    /// Kept images of that size that nobody else holds.
    std::size_t freeCount(int width, int height) const;

private:
    bool makeRoom(int width, int height);

    std::vector<Ref<RenderTexture>> m_targets;
};

}  // namespace engine
