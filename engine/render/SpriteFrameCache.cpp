/*
 * Keeps frames by name for the whole process and fills the table from atlas files, whose frames
 * all share one page texture.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/render/AtlasFile.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    if (m_loadedFiles.count(plistFile)) return true;
    AtlasFile atlas;
    if (!readAtlasFile(plistFile, atlas)) return false;
    Texture2D* page = TextureCache::getInstance()->addImage(atlas.pageFile, atlas.pageAlpha);
    // Failures return before anything is stored and leave the file unrecorded, so a later call
    // tries again.
    if (!page) return false;
    for (const AtlasFrame& f : atlas.frames) {
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(page, f.rect, f.rotated, f.offset, f.sourceSize);
        frame->setName(f.name);
        // A frame from an earlier atlas with the same name is replaced.
        m_frames[f.name] = frame;
    }
    m_loadedFiles.insert(plistFile);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A frame added under several names keeps its first one as its own.
    if (frame->getName().empty()) frame->setName(name);
    m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    // Cleared along with the frames; otherwise loading a file again would return true and add
    // nothing.
    m_loadedFiles.clear();
}

}  // namespace engine
