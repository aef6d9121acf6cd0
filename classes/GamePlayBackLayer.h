#pragma once

#include "GameTypes.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}
class GamePlayBackLayer;

/// Told where on the screen an item was released.
class GamePlayBackLayerDelegate {
public:
    virtual ~GamePlayBackLayerDelegate() = default;
    virtual void onUseItem(GamePlayBackLayer* layer, engine::Point point) = 0;
};

/// The lowest layer of the play screen: the scenery and the fence for the time of day. It
/// takes part in touch handling but claims no touch.
class GamePlayBackLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -64;

    /// Autoreleased layer for `timeType`; a value outside 0 … 2 shows the night art.
    static GamePlayBackLayer* layer(GamePlayTimeType timeType);
    bool init(GamePlayTimeType timeType);
    using Layer::init;

    /// Not retained; none at creation.
    void setDelegate(GamePlayBackLayerDelegate* delegate) { m_delegate = delegate; }
    GamePlayBackLayerDelegate* getDelegate() const { return m_delegate; }

    /// The round has started: ticks backLayerUpdate every 1/60 s and turns touch on.
    void startAnimated();
    /// The per-frame tick; nothing moves on the back layer during a round.
    void backLayerUpdate(float dt);
    /// No snail crosses the field in a round (it lives only in the item tutorial).
    void generateSnail() {}
    /// Hands the point under "useItemPointX" / "useItemPointY" (Double) of a dictionary to
    /// the delegate; calls nothing when either is missing.
    void useItemDelegate(engine::Object* dictionary);

    /// Declines every touch, so the handlers below see it as if the layer were not there.
    bool touchBegan(engine::Touch* touch) override;
    /// Pausing also turns touch off; resuming a started layer turns it on again.
    void pauseSchedulerAndActions() override;
    void resumeSchedulerAndActions() override;

    engine::Sprite* getBackground() const { return m_background; }
    engine::Sprite* getFence() const { return m_fence; }

    const char* className() const override { return "GamePlayBackLayer"; }

private:
    // Children, held by the tree.
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_fence = nullptr;
    bool m_started = false;
    GamePlayBackLayerDelegate* m_delegate = nullptr;  // not owned
};
