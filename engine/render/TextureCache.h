#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/BackgroundImageDecoder.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct AtlasFile;

/// Textures by file name, loaded once; and the index that resolves an image file name to its
/// region of a shared atlas page.
///
/// The cache retains its textures until they are removed. Lookups that fail log one error and
/// return nullptr. The region index is lazy: registering a page reads only its property list,
/// and the page image is decoded by the first request for one of its regions, then cached
/// like any other texture (so removing or purging it works as for a plain image, and the next
/// request decodes it again).
class TextureCache {
public:
    static TextureCache* getInstance();

    /// The texture of the image file `fileName` (a resource name), loading it on first use;
    /// `alpha` says how the file stores colour (atlas pages are baked premultiplied). Not
    /// autoreleased: the cache holds it. nullptr (logged) when missing or unreadable.
    Texture2D* addImage(const std::string& fileName, FileAlpha alpha = FileAlpha::Straight);
    /// The cached texture of `fileName`, or nullptr; loads nothing.
    [[nodiscard]] Texture2D* textureForKey(const std::string& fileName) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    /// Drops textures that nobody but the cache holds (pages no sprite uses included).
    void removeUnusedTextures();
    /// Drops every texture and every region.
    void removeAllTextures();
    std::size_t textureCount() const { return m_textures.size(); }

    /// Reads an atlas property list and makes each frame name (an image file name) resolve
    /// to its region of the atlas page. Decodes nothing: the page loads on first use.
    /// Returns false (logged) on a missing or bad list.
    bool addImageRegionIndex(const std::string& plistFile);
    /// Registers, as addImageRegionIndex does, every atlas the index property list
    /// `indexFile` names in its "pages" array (resource names), and takes from its optional
    /// "formats" dictionary (file name to "RGBA4444", "RGB565" or "RGBA8888") how each of
    /// those files is stored in GL, pages and plain pictures alike; files it does not name are
    /// RGBA8888. Returns false (logged) when the index is missing or bad, a listed atlas fails
    /// or a format is unknown (that file then stays RGBA8888); the rest is still registered.
    bool addImageRegionIndexList(const std::string& indexFile);
    /// The region `fileName` resolves to, or nullptr when it is a plain image file. Decodes
    /// the region's page on first use; nullptr (logged once per page) when the page image is
    /// missing or unreadable. Not autoreleased: the index holds it.
    [[nodiscard]] SpriteFrame* regionForImage(const std::string& fileName);
    /// True when `fileName` is in the region index; loads nothing.
    bool hasImageRegion(const std::string& fileName) const;
    /// The region of `fileName` if it has been handed out and its page is still loaded, or
    /// nullptr; loads nothing.
    SpriteFrame* loadedRegionForImage(const std::string& fileName) const;
    /// Forgets every region (loaded pages stay in the cache).
    void removeImageRegionIndex();
    std::size_t imageRegionCount() const { return m_regions.size(); }
    /// Regions whose frame has been made and is held by the index (at most imageRegionCount).
    std::size_t loadedRegionCount() const;

    /// Starts decoding, on worker threads, registered pages not loaded or queued yet, as many
    /// as the page budget holds beside the pages loaded: first the files of the images given
    /// to setPagesAheadFirst (their pages, or their own files), then the other pages in the
    /// index's order. The GL thread uploads them in
    /// uploadDecodedPages, or takes one at once when a region of it is asked for first.
    void decodePagesInBackground();
    /// Images (names screens use) whose pages decodePagesInBackground takes first: those a
    /// player is likely to need next.
    void setPagesAheadFirst(std::vector<std::string> imageNames) {
        m_aheadFirst = std::move(imageNames);
    }
    /// How the file `fileName` (a resource name) is stored in GL, as the index said.
    PixelFormat formatOfFile(const std::string& fileName) const;
    /// Starts decoding, on worker threads, the files the images `imageNames` are drawn from
    /// (the page of a registered region, else the image file itself), those not loaded or
    /// queued yet. Needs no GL context: a start-up calls it before the context exists, so the
    /// first screen's files decode while it is made. Names that resolve to nothing are left
    /// to the request that needs them (which logs).
    void decodeImagesInBackground(const std::vector<std::string>& imageNames);
    /// Whether the file `fileName` (a resource name) is queued, decoding or decoded on the
    /// workers and not taken yet.
    bool isDecodingInBackground(const std::string& fileName) const {
        return m_decoder.has(fileName);
    }
    /// Uploads one of the pages the workers have finished (GL thread), so that pages arriving
    /// together spread their uploads over as many frames. Cheap when there are none.
    void uploadDecodedPages();

    /// While one is alive, a file that is not loaded yet comes back at once as a pending
    /// texture of its size (Texture2D::createPending), its file decoded on the workers and
    /// uploaded by uploadDecodedPages, a file a frame, or at the latest by finishPendingLoads.
    /// For a screen made out of sight (behind a change of screen): the frame that makes it
    /// decodes nothing, and it must not be drawn before finishPendingLoads. Files that cannot
    /// be found or read load (and log) as without it. GL thread; scopes may nest.
    class PendingLoads {
    public:
        PendingLoads() { ++getInstance()->m_pendingScopes; }
        ~PendingLoads() { --getInstance()->m_pendingScopes; }
        PendingLoads(const PendingLoads&) = delete;
        PendingLoads& operator=(const PendingLoads&) = delete;
    };
    /// Whether a pending texture still waits for its pixels.
    bool hasPendingLoads() const { return !m_pending.empty(); }
    /// Uploads every pending texture, waiting for the workers still decoding them (or
    /// decoding here what they dropped). GL thread.
    void finishPendingLoads();

    /// How many bytes of uploaded pages the cache keeps when no visible screen draws from
    /// them (a default of kDefaultPageBudgetMB). A page is let go, least recently asked for
    /// first and logged, when one more page would go over it and nothing but the cache holds
    /// the page; pages in use stay whatever the budget, and a page the background decoding
    /// brings that does not fit is not uploaded (it loads when a screen asks for it).
    void setPageBudget(std::size_t bytes) { m_pageBudget = bytes; }
    std::size_t pageBudget() const { return m_pageBudget; }
    /// Bytes the uploaded pages take in GL.
    std::size_t pageBytes() const;
    static constexpr std::size_t kDefaultPageBudgetMB = 40;

    /// After a GL context loss: uploads every texture again (cached ones from their files).
    /// Pages of the region index that were never loaded stay unloaded.
    void reloadAllTextures();

private:
    struct Page {
        std::string file;  // the page image, a resource name
        FileAlpha alpha = FileAlpha::Straight;
        bool failed = false;        // its image could not be loaded; not tried again
        std::uint64_t lastUse = 0;  // when a region of it was last asked for (m_useClock)
    };
    struct Region {
        std::uint32_t page = 0;  // index into m_pages
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size originalSize;
        Ref<SpriteFrame> frame;  // made on first request, dropped with its page texture
    };

    Texture2D* pageTexture(Page& page, const std::string& forImage);
    void registerAtlas(const AtlasFile& atlas);
    // Registers the compact form of `indexFile` when it is there and agrees with its sources;
    // false (the property lists then read) otherwise.
    bool addCompactImageRegionIndex(const std::string& indexFile);
    Texture2D* addDecoded(BackgroundImageDecoder::Result& result);
    // The pending texture of `fileName` (queued on the workers if it is not yet), or nullptr
    // when its file cannot be found or its header read.
    Texture2D* addPending(const std::string& fileName, FileAlpha alpha);
    // Uploads `result` into its pending texture; false when it has none.
    bool fillPending(BackgroundImageDecoder::Result& result);
    // A result the workers finished that nobody asked for yet: uploaded (its page marked
    // failed when it cannot be).
    void adoptFinished(BackgroundImageDecoder::Result& result);
    Page* pageForFile(const std::string& file);
    void queueDecodes(std::vector<BackgroundImageDecoder::Job> jobs);
    void forgetRegionFrames(const Texture2D* texture);
    // Lets go of unused pages, least recently used first, until `incoming` more bytes fit the
    // budget. False when they still do not.
    bool makeRoomForPage(std::size_t incoming, const std::string& forFile);
    bool isPageUnused(const Texture2D* texture) const;

    std::unordered_map<std::string, Ref<Texture2D>> m_textures;
    std::unordered_map<std::string, Region> m_regions;
    std::vector<Page> m_pages;
    BackgroundImageDecoder m_decoder;
    std::size_t m_pageBudget = kDefaultPageBudgetMB << 20;
    std::uint64_t m_useClock = 0;
    std::vector<std::string> m_aheadFirst;
    int m_pendingScopes = 0;
    std::unordered_map<std::string, Ref<Texture2D>> m_pending;  // by key, until filled
    std::unordered_map<std::string, PixelFormat> m_formats;  // the index's, for files not RGBA8888
    std::unordered_set<std::string> m_asked;  // queued by decodeImagesInBackground, not taken
};

}  // namespace engine
