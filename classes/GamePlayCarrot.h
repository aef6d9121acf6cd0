#pragma once

#include "GameTypes.h"
#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animation;
class JsonWriter;
}  // namespace engine

class GamePlayCarrot;

/// The owner of a carrot: told when it matures, dies or is pulled out.
class GamePlayCarrotDelegate {
public:
    virtual ~GamePlayCarrotDelegate() = default;
    /// It has just become mature.
    virtual void onCarrotMature(GamePlayCarrot* carrot) = 0;
    /// Its death animation has finished; the owner removes it.
    virtual void onCarrotDie(GamePlayCarrot* carrot) = 0;
    /// It has been pulled out; the owner scores and removes it.
    virtual void onCarrotPulledOut(GamePlayCarrot* carrot) = 0;
};

/// One carrot in one hole: pops up, grows, matures, withers and dies as a chain of actions,
/// and is pulled out by an upward drag of more than 32 points. Holding it pauses its life.
/// It does not register for touches: its owner routes them here.
class GamePlayCarrot : public engine::Sprite, public engine::TargetedTouchDelegate {
public:
    /// Drag distance (points) that must be exceeded to pull the carrot out.
    static constexpr float kPullDistance = 32;

    /// Autoreleased carrot of the seedling `seedlingTypeID`, or nullptr when the row or its
    /// first frame is missing. `matureFactor` stretches the mature animation, `lifeFactor`
    /// every timing of its life.
    static GamePlayCarrot* carrot(engine::String* seedlingTypeID, float matureFactor,
                                  float lifeFactor);
    static GamePlayCarrot* carrot(engine::String* seedlingTypeID) {
        return carrot(seedlingTypeID, 1, 1);
    }
    using Sprite::init;
    bool init(engine::String* seedlingTypeID, float matureFactor, float lifeFactor);

    void born();
    void growUp();
    void growUpEnd();
    void mature();
    void wither();
    void die();
    void dieEnd();
    /// The finger is `dy` points above where it touched down.
    void pulled(float dy);
    void pulledOut();

    void setBaseScale(float scale);
    float getBaseScale() const { return m_baseScale; }
    CarrotGrowthStageType getGrowthStage() const { return m_growthStage; }
    bool isPulled() const { return m_pulled; }
    engine::String* getCarrotSeedlingTypeID() const { return m_seedlingTypeID; }
    int getHoleIndex() const { return m_holeIndex; }
    /// One carrot of the driver's "carrots": its hole, seedling, growth stage and position.
    void writeState(engine::JsonWriter& json) const;
    void setHoleIndex(int index) { m_holeIndex = index; }
    bool isStayMature() const { return m_stayMature; }
    void setStayMature(bool stay) { m_stayMature = stay; }
    float getMatureFactor() const { return m_matureFactor; }
    float getLifeFactor() const { return m_lifeFactor; }
    /// Not retained; set by the owner after creation.
    void setDelegate(GamePlayCarrotDelegate* delegate) { m_delegate = delegate; }
    GamePlayCarrotDelegate* getDelegate() const { return m_delegate; }
    /// The glow behind the carrot while mature, or nullptr when its seedling has none.
    engine::Sprite* getGlowSprite() const { return m_glowSprite; }
    engine::Animation* getGrowUpAnimation() const { return m_growUpAnimation; }
    engine::Animation* getMatureAnimation() const { return m_matureAnimation; }
    engine::Animation* getWitherAnimation() const { return m_witherAnimation; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    const char* className() const override { return "GamePlayCarrot"; }

private:
    void releaseHold();

    int m_holeIndex = 0;
    engine::Ref<engine::String> m_seedlingTypeID;
    CarrotGrowthStageType m_growthStage = static_cast<CarrotGrowthStageType>(0);
    bool m_pulled = false;
    bool m_held = false;
    bool m_stayMature = false;
    float m_matureFactor = 1;
    float m_lifeFactor = 1;
    float m_baseScale = 1;
    engine::Point m_touchStartPoint;
    GamePlayCarrotDelegate* m_delegate = nullptr;
    engine::Sprite* m_glowSprite = nullptr;  // a child, held by the tree
    engine::Ref<engine::Animation> m_growUpAnimation;
    engine::Ref<engine::Animation> m_matureAnimation;
    engine::Ref<engine::Animation> m_witherAnimation;
};
