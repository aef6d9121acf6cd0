#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {

/// Only the bar type exists: a rectangle of the sprite that grows with the percentage.
enum class ProgressTimerType { Bar };

/// Shows part of a sprite by a percentage (0..100).
///
/// Bar type: along each axis the shown fraction is 1 - rate * (1 - percentage / 100) of the
/// sprite, placed so that the midpoint (unit coordinates of the sprite) stays put. Midpoint
/// (1, 0.5) with rate (1, 0) keeps the right end and loses width from the left. The sprite
/// (retained) is drawn by the timer, not added as a child; its colour and opacity multiply
/// the timer's displayed ones. Content size is the sprite's; the anchor is the centre.
class ProgressTimer : public Node {
public:
    /// Autoreleased timer of `sprite` at percentage 0, or nullptr when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(ProgressTimerType type) { m_type = type; }
    ProgressTimerType getType() const { return m_type; }
    /// Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return m_barChangeRate; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    /// The shown part in the sprite's unit coordinates (for tests and tools).
    Rect shownFraction() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* className() const override { return "ProgressTimer"; }

private:
    Ref<Sprite> m_sprite;
    ProgressTimerType m_type = ProgressTimerType::Bar;
    float m_percentage = 0;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1, 1};
};

}  // namespace engine
