#pragma once

#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

namespace engine {
class Dictionary;
}

/// One kind of seedling: its frame sheet and animations, its glow, and the carrot kind a
/// pull scores at each growth stage. Immutable once loaded.
class CarrotSeedlingTypeData : public engine::Object {
public:
    /// Autoreleased row read from one dictionary of "CarrotSeedlingType.plist", or nullptr
    /// when the row has no ID.
    static CarrotSeedlingTypeData* createFromDictionary(const engine::Dictionary* row);

    engine::String* getCarrotSeedlingTypeID() const { return m_seedlingTypeID; }
    /// Sprite-frame sheet (a property-list atlas) holding every frame of this seedling.
    engine::String* getMetaName() const { return m_metaName; }
    /// Name of the first frame shown.
    engine::String* getSpriteFrame() const { return m_spriteFrame; }

    /// Seconds per frame.
    float getGrowUpFramesDelayTime() const { return m_growUpDelay; }
    unsigned growUpFramesCount() const { return count(m_growUpFrames); }
    /// Frame name at `index`, or nullptr when out of range.
    engine::String* getGrowUpFrameAtIndex(unsigned index) const {
        return frameAt(m_growUpFrames, index);
    }
    float getMatureFramesDelayTime() const { return m_matureDelay; }
    unsigned matureFramesCount() const { return count(m_matureFrames); }
    engine::String* getMatureFrameAtIndex(unsigned index) const {
        return frameAt(m_matureFrames, index);
    }
    float getWitherFramesDelayTime() const { return m_witherDelay; }
    unsigned witherFramesCount() const { return count(m_witherFrames); }
    engine::String* getWitherFrameAtIndex(unsigned index) const {
        return frameAt(m_witherFrames, index);
    }

    /// Image of the glow shown while mature, or nullptr when the seedling has none.
    engine::String* getEffectFrame() const { return m_effectFrame; }
    engine::String* getSeedlingCarrotTypeID() const { return m_seedlingCarrotTypeID; }
    engine::String* getMatureCarrotTypeID() const { return m_matureCarrotTypeID; }
    engine::String* getWitherCarrotTypeID() const { return m_witherCarrotTypeID; }
    bool isNeedSpecialEffect() const { return m_needSpecialEffect; }

private:
    bool init(const engine::Dictionary* row);

    static unsigned count(const engine::Ref<engine::Array>& frames) {
        return frames ? static_cast<unsigned>(frames->count()) : 0;
    }
    static engine::String* frameAt(const engine::Ref<engine::Array>& frames, unsigned index);

    engine::Ref<engine::String> m_seedlingTypeID;
    engine::Ref<engine::String> m_metaName;
    engine::Ref<engine::String> m_spriteFrame;
    float m_growUpDelay = 0;
    engine::Ref<engine::Array> m_growUpFrames;
    float m_matureDelay = 0;
    engine::Ref<engine::Array> m_matureFrames;
    float m_witherDelay = 0;
    engine::Ref<engine::Array> m_witherFrames;
    engine::Ref<engine::String> m_effectFrame;
    engine::Ref<engine::String> m_seedlingCarrotTypeID;
    engine::Ref<engine::String> m_matureCarrotTypeID;
    engine::Ref<engine::String> m_witherCarrotTypeID;
    bool m_needSpecialEffect = false;
};
