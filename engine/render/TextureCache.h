#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// Textures by file name, loaded once; and the index that resolves an image file name to its
/// region of a shared atlas page.
///
/// The cache retains its textures until they are removed. Lookups that fail log one error and
/// return nullptr.
class TextureCache {
public:
    static TextureCache* getInstance();

    /// The texture of the image file `fileName` (a resource name), loading it on first use.
    /// Not autoreleased: the cache holds it. nullptr (logged) when missing or unreadable.
    Texture2D* addImage(const std::string& fileName);
    /// The cached texture of `fileName`, or nullptr; loads nothing.
    Texture2D* textureForKey(const std::string& fileName) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    /// Drops textures that nobody but the cache holds.
    void removeUnusedTextures();
    /// Drops every texture and every region.
    void removeAllTextures();
    std::size_t textureCount() const { return m_textures.size(); }

    /// Reads an atlas property list and makes each frame name (an image file name) resolve
    /// to its region of the atlas page. Returns false (logged) on a missing or bad file.
    bool addImageRegionIndex(const std::string& plistFile);
    /// The region `fileName` resolves to, or nullptr when it is a plain image file.
    SpriteFrame* regionForImage(const std::string& fileName) const;
    void removeImageRegionIndex();

    /// After a GL context loss: uploads every texture again (cached ones from their files).
    void reloadAllTextures();

private:
    std::unordered_map<std::string, Ref<Texture2D>> m_textures;
    std::unordered_map<std::string, Ref<SpriteFrame>> m_regions;
};

}  // namespace engine
