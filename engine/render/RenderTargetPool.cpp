#include "engine/render/RenderTargetPool.h"

#include <algorithm>

#include "engine/render/RenderTexture.h"

namespace engine {

namespace {

bool hasSize(const RenderTexture& target, int width, int height) {
    const Texture2D* texture = target.getTexture();
    return texture && texture->getPixelsWide() == width && texture->getPixelsHigh() == height;
}

bool isFree(const RenderTexture& target) {
    return target.referenceCount() == 1 && !target.getParent() && !target.isRunning();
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
        target->retain();
        target->autorelease();
        return target.get();
    }
    RenderTexture* made = RenderTexture::create(width, height);
    if (!made) return nullptr;
    if (makeRoom(width, height)) {
        made->setPooled(true);
        m_targets.emplace_back(made);
    }
    return made;
}

void RenderTargetPool::reserve(int count, int width, int height) {
    int have = 0;
    for (const Ref<RenderTexture>& target : m_targets) {
        if (hasSize(*target, width, height)) ++have;
    }
    for (; have < count; ++have) {
        if (!makeRoom(width, height)) return;
        RenderTexture* made = RenderTexture::create(width, height);
        if (!made) return;
        made->setPooled(true);
        m_targets.emplace_back(made);
    }
}

}  // namespace engine
