#include "engine/render/TextureCache.h"

#include <algorithm>
#include <thread>

#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/render/AtlasFile.h"
#include "engine/render/ResourceLookup.h"
#include "engine/system/PrefaultedHeap.h"
#include "engine/system/Threads.h"

namespace engine {

namespace {

std::size_t glBytes(int width, int height, PixelFormat format) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           bytesPerPixel(format);
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& fileName, FileAlpha alpha) {
    auto it = m_textures.find(fileName);
    if (it != m_textures.end()) return it->second.get();
    if (m_pendingScopes > 0) {
        if (Texture2D* pending = addPending(fileName, alpha)) return pending;
    }
    // A page the workers have (or are about to): take it rather than decode it twice.
    BackgroundImageDecoder::Result decoded;
    // While a worker finishes it, the pages others have finished are uploaded meanwhile.
    auto adopt = [this](BackgroundImageDecoder::Result& other) { adoptFinished(other); };
    if (m_decoder.take(fileName, decoded, adopt)) {
        m_asked.erase(fileName);
        return addDecoded(decoded);
    }
    std::string path = resolveResourcePath(fileName);
    if (path.empty()) {
        ENGINE_LOG_ERROR("texture: image \"%s\" not found", fileName.c_str());
        return nullptr;
    }
    PrefaultedHeap::getInstance().release();
    Texture2D* texture = Texture2D::createWithFile(path, alpha, formatOfFile(fileName));
    if (!texture) return nullptr;
    m_textures.emplace(fileName, texture);
    return texture;
}

Texture2D* TextureCache::addPending(const std::string& fileName, FileAlpha alpha) {
    const std::string path = resolveResourcePath(fileName);
    int width = 0, height = 0;
    if (path.empty() || !readImageFileSize(path, width, height)) return nullptr;
    const PixelFormat format = formatOfFile(fileName);
    Texture2D* texture = Texture2D::createPending(path, alpha, format, width, height);
    if (!texture) return nullptr;
    // A file the workers already have (decoded ahead, or asked for) is taken from them.
    if (!m_decoder.has(fileName)) queueDecodes({{fileName, path, alpha, format}});
    m_asked.insert(fileName);
    m_pending.emplace(fileName, texture);
    m_textures.emplace(fileName, texture);
    return texture;
}

bool TextureCache::fillPending(BackgroundImageDecoder::Result& result) {
    auto it = m_pending.find(result.key);
    if (it == m_pending.end()) return false;
    // Held here, not looked up: a sprite may still show one the cache let go.
    Ref<Texture2D> texture = std::move(it->second);
    m_pending.erase(it);
    m_asked.erase(result.key);
    PrefaultedHeap::getInstance().release();
    if (!result.ok) {
        // decodeImageFile logged why; what was made from it shows nothing.
        ENGINE_LOG_ERROR("texture: \"%s\" cannot be loaded; it is shown clear", result.key.c_str());
        if (Page* page = pageForFile(result.key)) page->failed = true;
    }
    texture->fillPending(result.ok ? &result.image : nullptr);
    return true;
}

void TextureCache::finishPendingLoads() {
    auto adopt = [this](BackgroundImageDecoder::Result& other) { adoptFinished(other); };
    while (!m_pending.empty()) {
        const std::string key = m_pending.begin()->first;
        BackgroundImageDecoder::Result result;
        if (!m_decoder.take(key, result, adopt)) {
            // The workers dropped it (stopped): decoded here.
            const Texture2D* texture = m_pending.at(key).get();
            result.key = key;
            result.ok = decodeImageFile(texture->getFilePath(), texture->getFileAlpha(),
                                        result.image, texture->getPixelFormat());
        }
        fillPending(result);
    }
}

Texture2D* TextureCache::addDecoded(BackgroundImageDecoder::Result& result) {
    if (!result.ok) return nullptr;  // decodeImageFile logged why
    // The driver's storage for this upload comes from the memory faulted in meanwhile.
    PrefaultedHeap::getInstance().release();
    Texture2D* texture =
        Texture2D::createWithDecodedFile(result.fullPath, result.alpha, result.image);
    if (!texture) return nullptr;
    m_textures.emplace(result.key, texture);
    return texture;
}

PixelFormat TextureCache::formatOfFile(const std::string& fileName) const {
    auto it = m_formats.find(fileName);
    return it == m_formats.end() ? PixelFormat::RGBA8888 : it->second;
}

TextureCache::Page* TextureCache::pageForFile(const std::string& file) {
    for (Page& page : m_pages) {
        if (page.file == file) return &page;
    }
    return nullptr;
}

void TextureCache::decodePagesInBackground() {
    // The files to decode, in order: those of the images named first (a page, or the image's
    // own file), then the other pages.
    struct File {
        std::string name;
        FileAlpha alpha;
    };
    std::vector<File> order;
    auto add = [&order](const std::string& name, FileAlpha alpha) {
        const bool listed = std::any_of(order.begin(), order.end(),
                                        [&](const File& file) { return file.name == name; });
        if (!listed) order.push_back({name, alpha});
    };
    for (const std::string& name : m_aheadFirst) {
        auto region = m_regions.find(name);
        if (region == m_regions.end()) {
            add(name, FileAlpha::Straight);
            continue;
        }
        const Page& page = m_pages[region->second.page];
        if (!page.failed) add(page.file, page.alpha);
    }
    for (const Page& page : m_pages) {
        if (!page.failed) add(page.file, page.alpha);
    }
    std::vector<BackgroundImageDecoder::Job> jobs;
    std::size_t bytes = pageBytes();
    for (const File& file : order) {
        if (m_textures.count(file.name) || m_decoder.has(file.name)) continue;
        std::string path = resolveResourcePath(file.name);
        int width = 0, height = 0;
        // Unreadable ones are logged when an image of them is asked for.
        if (path.empty() || !readImageFileSize(path, width, height)) continue;
        const PixelFormat format = formatOfFile(file.name);
        const std::size_t size = glBytes(width, height, format);
        if (bytes + size > m_pageBudget) continue;
        bytes += size;
        jobs.push_back({file.name, path, file.alpha, format});
    }
    queueDecodes(std::move(jobs));
}

void TextureCache::decodeImagesInBackground(const std::vector<std::string>& imageNames) {
    std::vector<BackgroundImageDecoder::Job> jobs;
    for (const std::string& name : imageNames) {
        std::string file = name;
        FileAlpha alpha = FileAlpha::Straight;
        if (auto region = m_regions.find(name); region != m_regions.end()) {
            const Page& page = m_pages[region->second.page];
            if (page.failed) continue;
            file = page.file;
            alpha = page.alpha;
        }
        const bool queued =
            std::any_of(jobs.begin(), jobs.end(), [&](const auto& job) { return job.key == file; });
        if (queued || m_textures.count(file) || m_decoder.has(file)) continue;
        std::string path = resolveResourcePath(file);
        if (path.empty()) continue;
        jobs.push_back({file, path, alpha, formatOfFile(file)});
        m_asked.insert(file);
    }
    // A cold cache's first uploads would spend most of their time in the kernel's first touch
    // of the driver's fresh texture storage: that memory is faulted in while the files decode.
    PrefaultedHeap& heap = PrefaultedHeap::getInstance();
    if (m_textures.empty() && !heap.isReserved()) {
        std::size_t bytes = 0;
        for (const auto& job : jobs) {
            int width = 0, height = 0;
            if (readImageFileSize(job.fullPath, width, height))
                bytes += glBytes(width, height, job.format);
        }
        heap.reserve(bytes);
    }
    queueDecodes(std::move(jobs));
}

void TextureCache::queueDecodes(std::vector<BackgroundImageDecoder::Job> jobs) {
    if (jobs.empty()) return;
    // Leave a core to the GL thread; a few workers are enough for a dozen pages.
    const unsigned cores = helperCores();
    const int threads = static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
    m_decoder.add(std::move(jobs), threads);
}

void TextureCache::uploadDecodedPages() {
    // A big page's upload costs a llvmpipe frame several milliseconds: one a call (a frame).
    if (!m_decoder.isBusy()) return;
    BackgroundImageDecoder::Result result;
    while (m_decoder.takeOneFinished(result)) {
        if (fillPending(result)) return;
        if (m_textures.count(result.key)) continue;  // loaded meanwhile: nothing to upload
        // Decoded ahead of need, a page only takes room that unused pages can give; one a
        // screen asked for comes in whatever the budget.
        const std::size_t bytes =  // as packed for GL
            static_cast<std::size_t>(result.image.width) * result.image.height *
            bytesPerPixel(result.image.format);
        const bool asked = m_asked.erase(result.key) != 0;
        if (pageForFile(result.key) && !makeRoomForPage(bytes, result.key) && !asked) {
            ENGINE_LOG_DEBUG("texture: page \"%s\" decoded ahead is over the budget; not kept",
                             result.key.c_str());
            continue;
        }
        adoptFinished(result);
        return;
    }
}

std::size_t TextureCache::pageBytes() const {
    std::size_t bytes = 0;
    for (const Page& page : m_pages) {
        if (const Texture2D* texture = textureForKey(page.file)) bytes += texture->byteSize();
    }
    return bytes;
}

bool TextureCache::isPageUnused(const Texture2D* texture) const {
    // Held by the cache and by each of its region frames the index alone holds: nobody draws it.
    unsigned idleFrames = 0;
    for (const auto& entry : m_regions) {
        const Region& region = entry.second;
        if (!region.frame || region.frame->getTexture() != texture) continue;
        if (region.frame->referenceCount() != 1) return false;
        ++idleFrames;
    }
    return texture->referenceCount() == 1u + idleFrames;
}

bool TextureCache::makeRoomForPage(std::size_t incoming, const std::string& forFile) {
    std::size_t used = pageBytes();
    while (used + incoming > m_pageBudget) {
        Page* oldest = nullptr;
        Texture2D* oldestTexture = nullptr;
        for (Page& page : m_pages) {
            Texture2D* texture = textureForKey(page.file);
            if (!texture || page.file == forFile) continue;
            if (oldest && page.lastUse >= oldest->lastUse) continue;
            if (!isPageUnused(texture)) continue;
            oldest = &page;
            oldestTexture = texture;
        }
        if (!oldest) return false;
        const std::size_t bytes = oldestTexture->byteSize();
        used -= bytes;
        ENGINE_LOG_INFO("texture: page \"%s\" let go (%.1f MB; pages keep %.1f of %.1f MB)",
                        oldest->file.c_str(), bytes / 1048576.0, used / 1048576.0,
                        m_pageBudget / 1048576.0);
        removeTextureForKey(oldest->file);
    }
    return true;
}

void TextureCache::adoptFinished(BackgroundImageDecoder::Result& result) {
    if (fillPending(result)) return;
    m_asked.erase(result.key);
    if (m_textures.count(result.key)) return;
    if (!addDecoded(result)) {
        if (Page* page = pageForFile(result.key)) page->failed = true;
    }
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
    m_pending.clear();
    m_decoder.stop();
    m_textures.clear();
}

bool TextureCache::addImageRegionIndex(const std::string& plistFile) {
    AtlasFile atlas;
    if (!readAtlasFile(plistFile, atlas)) return false;
    registerAtlas(atlas);
    return true;
}

void TextureCache::registerAtlas(const AtlasFile& atlas) {
    std::uint32_t page = 0;
    while (page < m_pages.size() && m_pages[page].file != atlas.pageFile) ++page;
    if (page == m_pages.size()) m_pages.push_back(Page{atlas.pageFile, atlas.pageAlpha});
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
}

bool TextureCache::addCompactImageRegionIndex(const std::string& indexFile) {
    const std::string plist = ".plist";
    if (indexFile.size() <= plist.size() ||
        indexFile.compare(indexFile.size() - plist.size(), plist.size(), plist) != 0)
        return false;
    const std::string compactFile =
        indexFile.substr(0, indexFile.size() - plist.size()) + ".compact";
    CompactPageIndex index;
    std::string why;
    if (!readCompactPageIndex(compactFile, index, why)) {
        if (!why.empty())
            ENGINE_LOG_WARNING("texture: %s; the property lists are read", why.c_str());
        return false;
    }
    std::vector<std::pair<std::string, PixelFormat>> formats;
    for (const auto& [file, name] : index.formats) {
        PixelFormat format = PixelFormat::RGBA8888;
        // An unknown format is the property lists' error to report.
        if (!pixelFormatNamed(name, format)) return false;
        formats.emplace_back(file, format);
    }
    for (const auto& [file, format] : formats) m_formats[file] = format;
    for (const AtlasFile& atlas : index.atlases) registerAtlas(atlas);
    return true;
}

bool TextureCache::addImageRegionIndexList(const std::string& indexFile) {
    // One small file made at bake time stands for the index and its lists while they agree.
    if (addCompactImageRegionIndex(indexFile)) return true;
    std::string path = resolveResourcePath(indexFile);
    if (path.empty()) {
        ENGINE_LOG_ERROR("texture: page index \"%s\" not found", indexFile.c_str());
        return false;
    }
    // The index also lists every image's region for the tools; the pages' own lists are
    // what is registered, so only "pages" is read.
    Dictionary* root = dictionaryWithContentsOfFile(path, {"pages", "formats"});
    if (!root) return false;
    auto* pages = root->valueForKey<Array>("pages");
    if (!pages) {
        ENGINE_LOG_ERROR("texture: page index \"%s\" has no \"pages\" array", indexFile.c_str());
        return false;
    }
    bool ok = true;
    if (auto* formats = root->valueForKey<Dictionary>("formats")) {
        for (const auto& entry : *formats) {
            auto* name = dynamic_cast<String*>(entry.second.get());
            PixelFormat format = PixelFormat::RGBA8888;
            if (!name || !pixelFormatNamed(name->getString(), format)) {
                ENGINE_LOG_ERROR(
                    "texture: page index \"%s\": \"%s\" has an unknown format; it "
                    "is stored as RGBA8888",
                    indexFile.c_str(), entry.first.c_str());
                ok = false;
            }
            m_formats[entry.first] = format;
        }
    }
    std::vector<std::string> lists;
    for (const Ref<Object>& entry : *pages) {
        auto* name = dynamic_cast<String*>(entry.get());
        if (!name || name->length() == 0) {
            ENGINE_LOG_ERROR("texture: page index \"%s\": an entry of \"pages\" is not a name",
                             indexFile.c_str());
            ok = false;
            continue;
        }
        lists.push_back(name->getString());
    }
    // Most of a start-up's index time is parsing the pages' lists: they are parsed side by
    // side, and registered in the index's order as before.
    std::vector<AtlasFile> atlases;
    std::vector<bool> read;
    readAtlasFiles(lists, atlases, read);
    for (std::size_t i = 0; i < atlases.size(); ++i) {
        if (read[i])
            registerAtlas(atlases[i]);
        else
            ok = false;
    }
    return ok;
}

Texture2D* TextureCache::pageTexture(Page& page, const std::string& forImage) {
    if (Texture2D* loaded = textureForKey(page.file)) return loaded;
    if (page.failed) return nullptr;
    // A page a screen needs loads whatever the budget; unused ones make room if they can.
    int width = 0, height = 0;
    const std::string path = resolveResourcePath(page.file);
    if (!path.empty() && readImageFileSize(path, width, height))
        makeRoomForPage(glBytes(width, height, formatOfFile(page.file)), page.file);
    Texture2D* texture = addImage(page.file, page.alpha);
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
    m_pages[region.page].lastUse = ++m_useClock;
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

std::size_t TextureCache::loadedRegionCount() const {
    std::size_t count = 0;
    for (const auto& entry : m_regions) count += entry.second.frame ? 1 : 0;
    return count;
}

SpriteFrame* TextureCache::loadedRegionForImage(const std::string& fileName) const {
    auto it = m_regions.find(fileName);
    return it == m_regions.end() ? nullptr : it->second.frame.get();
}

void TextureCache::removeImageRegionIndex() {
    // Pages decoded for an index that is gone are not wanted any more.
    m_decoder.stop();
    m_asked.clear();
    m_regions.clear();
    m_pages.clear();
    m_formats.clear();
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
