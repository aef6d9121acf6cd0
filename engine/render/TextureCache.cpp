#include "engine/render/TextureCache.h"

#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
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
    if (!texture) return;
    forgetRegionFrames(texture);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    auto it = m_textures.find(fileName);
    if (it == m_textures.end()) return;
    forgetRegionFrames(it->second.get());
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    // Region frames nobody else holds would keep their pages alive for ever; they are made
    // again on the next request.
    for (auto& entry : m_regions) {
        Ref<SpriteFrame>& frame = entry.second.frame;
        if (frame && frame->referenceCount() == 1) frame = nullptr;
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->referenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    removeImageRegionIndex();
    m_textures.clear();
}

bool TextureCache::addImageRegionIndex(const std::string& plistFile) {
    AtlasFile atlas;
    if (!readAtlasFile(plistFile, atlas)) return false;
    std::uint32_t page = 0;
    while (page < m_pages.size() && m_pages[page].file != atlas.pageFile) ++page;
    if (page == m_pages.size()) m_pages.push_back(Page{atlas.pageFile});
    // Registering again is the way to retry a page that failed to load.
    m_pages[page].failed = false;
    for (const AtlasFrame& f : atlas.frames) {
        Region& region = m_regions[f.name];
        // The same region registered again keeps the frame sprites already show.
        if (region.frame && region.page == page && region.rect == f.rect &&
            region.rotated == f.rotated && region.offset == f.offset &&
            region.originalSize == f.sourceSize)
            continue;
        region.page = page;
        region.rect = f.rect;
        region.rotated = f.rotated;
        region.offset = f.offset;
        region.originalSize = f.sourceSize;
        region.frame = nullptr;
    }
    return true;
}

bool TextureCache::addImageRegionIndexList(const std::string& indexFile) {
    std::string path = resolveResourcePath(indexFile);
    if (path.empty()) {
        ENGINE_LOG_ERROR("texture: page index \"%s\" not found", indexFile.c_str());
        return false;
    }
    Dictionary* root = dictionaryWithContentsOfFile(path);
    if (!root) return false;
    auto* pages = root->valueForKey<Array>("pages");
    if (!pages) {
        ENGINE_LOG_ERROR("texture: page index \"%s\" has no \"pages\" array", indexFile.c_str());
        return false;
    }
    bool ok = true;
    for (const Ref<Object>& entry : *pages) {
        auto* name = dynamic_cast<String*>(entry.get());
        if (!name || name->length() == 0) {
            ENGINE_LOG_ERROR("texture: page index \"%s\": an entry of \"pages\" is not a name",
                             indexFile.c_str());
            ok = false;
            continue;
        }
        if (!addImageRegionIndex(name->getString())) ok = false;
    }
    return ok;
}

Texture2D* TextureCache::pageTexture(Page& page, const std::string& forImage) {
    if (Texture2D* loaded = textureForKey(page.file)) return loaded;
    if (page.failed) return nullptr;
    Texture2D* texture = addImage(page.file);
    if (!texture) {
        // Once: a missing page must not cost a disk lookup on every request for its images.
        page.failed = true;
        ENGINE_LOG_ERROR(
            "texture: page \"%s\" of image \"%s\" cannot be loaded; its images "
            "are not shown",
            page.file.c_str(), forImage.c_str());
    }
    return texture;
}

SpriteFrame* TextureCache::regionForImage(const std::string& fileName) {
    if (m_regions.empty()) return nullptr;
    auto it = m_regions.find(fileName);
    if (it == m_regions.end()) return nullptr;
    Region& region = it->second;
    if (region.frame) return region.frame.get();
    Texture2D* page = pageTexture(m_pages[region.page], fileName);
    if (!page) return nullptr;
    region.frame = SpriteFrame::createWithTexture(page, region.rect, region.rotated, region.offset,
                                                  region.originalSize);
    region.frame->setName(fileName);
    return region.frame.get();
}

bool TextureCache::hasImageRegion(const std::string& fileName) const {
    return m_regions.count(fileName) != 0;
}

SpriteFrame* TextureCache::loadedRegionForImage(const std::string& fileName) const {
    auto it = m_regions.find(fileName);
    return it == m_regions.end() ? nullptr : it->second.frame.get();
}

void TextureCache::removeImageRegionIndex() {
    m_regions.clear();
    m_pages.clear();
}

void TextureCache::forgetRegionFrames(const Texture2D* texture) {
    // Sprites made from these frames keep their texture; new requests load the page again.
    for (auto& entry : m_regions) {
        Ref<SpriteFrame>& frame = entry.second.frame;
        if (frame && frame->getTexture() == texture) frame = nullptr;
    }
}

void TextureCache::reloadAllTextures() {
    // Every live texture, not only the cached ones: labels and render targets hold their own.
    for (Texture2D* texture : Texture2D::liveTextures()) {
        if (!texture->reload())
            ENGINE_LOG_ERROR("texture: reload of \"%s\" failed", texture->getFilePath().c_str());
    }
}

}  // namespace engine
