/*
 * Keeps render textures in a small vector and lends them out, with the reference count as the only
 * record of use. acquire gives the caller an autoreleased reference, and once that and other
 * holders are gone the image counts as free again, so there is no call to return it. acquire and
 * reserve both ask makeRoom before adding an image, which holds the vector to kMaxKept.
 */
#include "engine/render/RenderTargetPool.h"

#include <algorithm>
#include <utility>

#include "engine/render/RenderTexture.h"

namespace engine {

namespace {

bool hasSize(const RenderTexture& target, int width, int height) {
    const Texture2D* texture = target.getTexture();
    return texture && texture->getPixelsWide() == width && texture->getPixelsHigh() == height;
}

// A count of 1 is the pool's own reference. The parent and running checks also keep back an image
// that is still in a scene.
bool isFree(const RenderTexture& target) {
    return target.referenceCount() == 1 && !target.getParent() && !target.isRunning();
}

// Held by the pool alone from the start (not autoreleased), so it is free at once.
Ref<RenderTexture> makeKept(int width, int height) {
    auto* target = new RenderTexture();
    if (!target->initWithSize(width, height)) {
        delete target;
        return Ref<RenderTexture>();
    }
    target->setPooled(true);
    return adopt(target);
}

}  // namespace

RenderTargetPool::~RenderTargetPool() { clear(); }

void RenderTargetPool::clear() {
    for (Ref<RenderTexture>& target : m_targets) target->setPooled(false);
    m_targets.clear();
}

std::size_t RenderTargetPool::freeCount(int width, int height) const {
    return static_cast<std::size_t>(
        std::count_if(m_targets.begin(), m_targets.end(), [&](const Ref<RenderTexture>& target) {
            return isFree(*target) && hasSize(*target, width, height);
        }));
}

// Drops at most one image. False means the pool is full and each kept image is either in use or
// already of the requested size.
bool RenderTargetPool::makeRoom(int width, int height) {
    if (m_targets.size() < kMaxKept) return true;
    // A free image of another size (an old window size) gives way to the new one.
    auto stale = std::find_if(m_targets.begin(), m_targets.end(), [&](const Ref<RenderTexture>& t) {
        return isFree(*t) && !hasSize(*t, width, height);
    });
    if (stale == m_targets.end()) return false;
    (*stale)->setPooled(false);
    m_targets.erase(stale);
    return true;
}

RenderTexture* RenderTargetPool::acquire(int width, int height) {
    for (Ref<RenderTexture>& target : m_targets) {
        if (!isFree(*target) || !hasSize(*target, width, height)) continue;
        target->resetForReuse();
        // The extra reference lasts until the autorelease pool drains, so a second acquire before
        // then finds the count above 1 and takes another image.
        target->retain();
        target->autorelease();
        return target.get();
    }
    // A full pool still serves the caller, with an image that is freed normally after use.
    if (!makeRoom(width, height)) return RenderTexture::create(width, height);
    Ref<RenderTexture> made = makeKept(width, height);
    if (!made) return nullptr;
    made->retain();
    made->autorelease();
    m_targets.push_back(made);
    return made.get();
}

void RenderTargetPool::reserve(int count, int width, int height) {
    int have = 0;
    // Images in use count too: with two of this size lent out and a count of 3, one more is made.
    for (const Ref<RenderTexture>& target : m_targets) {
        if (hasSize(*target, width, height)) ++have;
    }
    for (; have < count; ++have) {
        if (!makeRoom(width, height)) return;
        Ref<RenderTexture> made = makeKept(width, height);
        if (!made) return;
        m_targets.push_back(std::move(made));
    }
}

}  // namespace engine
