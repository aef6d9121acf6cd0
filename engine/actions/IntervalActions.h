#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/math/Geometry.h"

namespace engine {

/// Moves the target's position to a point, in `duration` seconds.
class MoveTo : public ActionInterval {
public:
    /// Autoreleased; `position` in the parent's space, in points.
    static MoveTo* create(float duration, Vec2 position);
    bool init(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    MoveTo* clone() const override;

private:
    void apply(float time);  // update's body, inline for stepDone
    Vec2 m_start, m_end;
};

/// Moves the target's position by a delta, in `duration` seconds.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    MoveBy* reverse() const override;
    MoveBy* clone() const override;

private:
    void apply(float time);  // update's body, inline for stepDone
    Vec2 m_delta, m_start;
};

/// Scales the target to a scale (x and y apart, or both).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    ScaleTo* clone() const override;

private:
    void apply(float time);  // update's body, inline for stepDone
    float m_endX = 1, m_endY = 1, m_startX = 1, m_startY = 1;
};

/// Multiplies the target's scale by a factor (x and y apart, or both).
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    /// Scales by the inverse factors (a factor of 0 has no inverse: nullptr).
    ScaleBy* reverse() const override;
    ScaleBy* clone() const override;

private:
    void apply(float time);  // update's body, inline for stepDone
    float m_byX = 1, m_byY = 1, m_startX = 1, m_startY = 1;
};

/// Rotates the target to an angle in degrees, the short way round; ends exactly on it.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    RotateTo* clone() const override;

private:
    void apply(float time);  // update's body, inline for stepDone
    float m_end = 0, m_start = 0, m_diff = 0;
};

/// Rotates the target by an angle in degrees (clockwise when positive).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    RotateBy* reverse() const override;
    RotateBy* clone() const override;

private:
    void apply(float time);  // update's body, inline for stepDone
    float m_by = 0, m_start = 0;
};

/// Moves the target by a delta in `jumps` parabolic hops of `height` points.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    bool init(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    JumpBy* reverse() const override;
    JumpBy* clone() const override;

protected:
    void apply(float time);  // update's body, inline for stepDone
    Vec2 m_delta, m_start;
    float m_height = 0;
    int m_jumps = 1;
};

/// Jumps the target to a point in `jumps` hops of `height` points.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    bool init(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* reverse() const override { return nullptr; }
    JumpTo* clone() const override;

private:
    Vec2 m_end;
};

/// Fades the target's opacity from its current value to `opacity` (0..255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float time) final;
    /// Steps and updates in one call (a frame of a sequence makes one virtual call).
    bool stepDone(float dt) final;
    FadeTo* clone() const override;

protected:
    void apply(float time);  // update's body, inline for stepDone
    std::uint8_t m_from = 255, m_to = 255;
};

/// Fades the target in from transparent to opaque (0 to 255, whatever its opacity was).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration);
    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeIn* clone() const override;
};

/// Fades the target out from opaque to transparent (255 to 0, whatever its opacity was).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration);
    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeOut* clone() const override;
};

/// Does nothing for `duration` seconds.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration);
    DelayTime* reverse() const override;
    DelayTime* clone() const override;
};

/// Toggles the target's visibility `blinks` times; its visibility is restored at the end
/// (and when stopped early).
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    Blink* reverse() const override;
    Blink* clone() const override;

private:
    int m_blinks = 1;
    bool m_originalVisible = true;
};

}  // namespace engine
