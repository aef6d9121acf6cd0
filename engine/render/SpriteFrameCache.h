#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

/// Sprite frames by name, loaded from atlas property lists (docs/atlas-format.md).
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Adds every frame of the atlas `plistFile` (a resource name); loading the same file
    /// again does nothing. Returns false (logged) when the file or its page is missing or bad.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    /// Adds `frame` (retained) under `name`, replacing any frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame `name`, or nullptr (not logged: callers decide).
    [[nodiscard]] SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t frameCount() const { return m_frames.size(); }

private:
    std::unordered_map<std::string, Ref<SpriteFrame>> m_frames;
    std::unordered_set<std::string> m_loadedFiles;
};

}  // namespace engine
