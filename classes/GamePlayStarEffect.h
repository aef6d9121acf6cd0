#pragma once

#include <cstdint>

#include "engine/scene/Node.h"

/// Which star art a burst uses.
enum StarEffectType : std::uint32_t {
    /// "effect_star_1.png" … "effect_star_6.png"; the stars spin.
    StarEffectTypeStar = 0,
    /// "effect_star2_1.png" … "effect_star2_5.png"; no spin.
    StarEffectTypeStar2 = 1,
};

/// One star burst: a handful of stars jumping out of the node's origin and fading; the burst
/// removes itself 0.25 s after playEffect.
class GamePlayStarEffect : public engine::Node {
public:
    static constexpr float kDuration = 0.25f;

    /// Autoreleased burst of five stars.
    static GamePlayStarEffect* starEffect(StarEffectType type);
    bool init(StarEffectType type);
    using Node::init;

    void setStarCount(unsigned count) { m_starCount = count; }
    unsigned getStarCount() const { return m_starCount; }
    StarEffectType getType() const { return m_type; }
    /// Starts the burst; a type other than the two above logs an error and shows no star.
    void playEffect();
    /// Stops the burst's actions and removes it with clean-up.
    void startEffectEnd();

    const char* className() const override { return "GamePlayStarEffect"; }

private:
    StarEffectType m_type = StarEffectTypeStar;
    unsigned m_starCount = 5;
};
