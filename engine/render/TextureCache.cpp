#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/AtlasFile.h"
#include "engine/render/ResourceLookup.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    auto it = m_textures.find(fileName);
    if (it != m_textures.end()) return it->second.get();
    std::string path = resolveResourcePath(fileName);
    if (path.empty()) {
        ENGINE_LOG_ERROR("texture: image \"%s\" not found", fileName.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithFile(path);
    if (!texture) return nullptr;
    m_textures.emplace(fileName, texture);
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& fileName) const {
    auto it = m_textures.find(fileName);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) { m_textures.erase(fileName); }

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->referenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    m_regions.clear();
    m_textures.clear();
}

bool TextureCache::addImageRegionIndex(const std::string& plistFile) {
    AtlasFile atlas;
    if (!readAtlasFile(plistFile, atlas)) return false;
    Texture2D* page = addImage(atlas.pageFile);
    if (!page) return false;
    for (const AtlasFrame& f : atlas.frames) {
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(page, f.rect, f.rotated, f.offset, f.sourceSize);
        frame->setName(f.name);
        m_regions[f.name] = frame;
    }
    return true;
}

SpriteFrame* TextureCache::regionForImage(const std::string& fileName) const {
    if (m_regions.empty()) return nullptr;
    auto it = m_regions.find(fileName);
    return it == m_regions.end() ? nullptr : it->second.get();
}

void TextureCache::removeImageRegionIndex() { m_regions.clear(); }

void TextureCache::reloadAllTextures() {
    // Every live texture, not only the cached ones: labels and render targets hold their own.
    for (Texture2D* texture : Texture2D::liveTextures()) {
        if (!texture->reload())
            ENGINE_LOG_ERROR("texture: reload of \"%s\" failed", texture->getFilePath().c_str());
    }
}

}  // namespace engine
