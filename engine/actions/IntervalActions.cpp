/*
 * Animates node properties over a duration. Starting an action captures the node's current value,
 * and apply() works out each value from that start and the progress, not from the previous frame,
 * so uneven frames add no drift. The moving, scaling, rotating, jumping and fading actions reach
 * apply() either through update, with a given progress, or through stepDone, which takes the
 * progress from stepProgress. An action must be started before it is updated, and clones are built
 * from the settings alone, without the captured start.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// The end value is set as given, never as start + (end - start) * 1, which can be off by
// a rounding step.
float lerp(float from, float to, float time) { return time >= 1 ? to : from + (to - from) * time; }

// Goes through the scalar version for each component, so both end exactly on the target value.
Vec2 lerp(Vec2 from, Vec2 to, float time) {
    return Vec2(lerp(from.x, to.x, time), lerp(from.y, to.y, time));
}

template <class T, class... Args>
T* make(Args&&... args) {
    // The cast does what std::forward does: lvalues stay lvalues and rvalues can still be moved
    // from.
    return createAutoreleased<T>(static_cast<Args&&>(args)...);
}

}  // namespace

// -- MoveTo / MoveBy ----------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 position) { return make<MoveTo>(duration, position); }

bool MoveTo::init(float duration, Vec2 position) {
    m_end = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so an action that follows another begins where that one
    // left the node.
    m_start = target->getPosition();
}

inline void MoveTo::apply(float time) {
    if (m_target) m_target->setPosition(lerp(m_start, m_end, time));
}

void MoveTo::update(float time) { apply(time); }

bool MoveTo::stepDone(float dt) {
    // The value is applied before the duration is checked, so the final position is set by the
    // time the action reports that it is done.
    apply(stepProgress(dt));
    return reachedDuration();
}

MoveTo* MoveTo::clone() const { return create(m_duration, m_end); }

MoveBy* MoveBy::create(float duration, Vec2 delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, Vec2 delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

inline void MoveBy::apply(float time) {
    // Positions are absolute, counted from the captured start: from x = 10 with a delta of 100,
    // time 0.25 sets x to 35. A move made by something else meanwhile is overwritten, not added
    // to.
    if (m_target) m_target->setPosition(lerp(m_start, m_start + m_delta, time));
}

void MoveBy::update(float time) { apply(time); }

bool MoveBy::stepDone(float dt) {
    apply(stepProgress(dt));
    return reachedDuration();
}

// Only the delta is negated. The way back begins wherever the node is when the reverse starts, so
// it returns to the old place only if the node has not moved since.
MoveBy* MoveBy::reverse() const { return create(m_duration, Vec2(-m_delta.x, -m_delta.y)); }

MoveBy* MoveBy::clone() const { return create(m_duration, m_delta); }

// -- ScaleTo / ScaleBy --------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    // One scale serves both axes.
    return make<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

inline void ScaleTo::apply(float time) {
    if (!m_target) return;
    m_target->setScaleX(lerp(m_startX, m_endX, time));
    m_target->setScaleY(lerp(m_startY, m_endY, time));
}

void ScaleTo::update(float time) { apply(time); }

bool ScaleTo::stepDone(float dt) {
    apply(stepProgress(dt));
    return reachedDuration();
}

ScaleTo* ScaleTo::clone() const { return create(m_duration, m_endX, m_endY); }

ScaleBy* ScaleBy::create(float duration, float scale) {
    return make<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return make<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    m_byX = scaleX;
    m_byY = scaleY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

inline void ScaleBy::apply(float time) {
    if (!m_target) return;
    // The factor applies to the captured scale, not to the current one, so it does not compound
    // from frame to frame. Starting at 2 with a factor of 3, time 0.5 sets 4 and the end is 6.
    m_target->setScaleX(lerp(m_startX, m_startX * m_byX, time));
    m_target->setScaleY(lerp(m_startY, m_startY * m_byY, time));
}

void ScaleBy::update(float time) { apply(time); }

bool ScaleBy::stepDone(float dt) {
    apply(stepProgress(dt));
    return reachedDuration();
}

ScaleBy* ScaleBy::reverse() const {
    // Tested before the divisions below; one zero factor is enough to refuse both axes. A caller
    // has to be ready for the null, as the ease actions' reverse is. A factor of 4 reverses to
    // 0.25.
    if (m_byX == 0 || m_byY == 0) return nullptr;
    return create(m_duration, 1 / m_byX, 1 / m_byY);
}

ScaleBy* ScaleBy::clone() const { return create(m_duration, m_byX, m_byY); }

// -- RotateTo / RotateBy ------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    m_end = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // fmod keeps the sign of the difference and leaves it between -360 and 360, so a single
    // correction by a full turn is enough. From 350 to 10 the difference is -340, which becomes
    // +20. A difference of exactly 180 either way is kept as it is.
    float diff = std::fmod(m_end - m_start, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    m_diff = diff;
}

inline void RotateTo::apply(float time) {
    // The path may finish whole turns away from m_end: from 350 with a difference of 20 it heads
    // for 370. The last update therefore sets m_end itself, here 10, which looks the same.
    if (m_target) m_target->setRotation(time >= 1 ? m_end : m_start + m_diff * time);
}

void RotateTo::update(float time) { apply(time); }

bool RotateTo::stepDone(float dt) {
    apply(stepProgress(dt));
    return reachedDuration();
}

RotateTo* RotateTo::clone() const { return create(m_duration, m_end); }

RotateBy* RotateBy::create(float duration, float degrees) {
    return make<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    m_by = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

inline void RotateBy::apply(float time) {
    // The angle is not reduced to one turn, so 720 degrees makes two full rotations.
    if (m_target) m_target->setRotation(lerp(m_start, m_start + m_by, time));
}

void RotateBy::update(float time) { apply(time); }

bool RotateBy::stepDone(float dt) {
    apply(stepProgress(dt));
    return reachedDuration();
}

RotateBy* RotateBy::reverse() const { return create(m_duration, -m_by); }

RotateBy* RotateBy::clone() const { return create(m_duration, m_by); }

// -- JumpBy / JumpTo ----------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, Vec2 delta, float height, int jumps) {
    m_delta = delta;
    m_height = height;
    // A negative count becomes 0. With 0 jumps the hop fraction stays 0, and the node moves in a
    // straight line.
    m_jumps = std::max(0, jumps);
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

inline void JumpBy::apply(float time) {
    if (!m_target) return;
    if (time >= 1) {
        // Ends exactly on start plus delta, with no hop height left over.
        m_target->setPosition(m_start + m_delta);
        return;
    }
    // Each hop is a parabola 4h·f·(1 − f) over the fraction f of the hop.
    const float hop = std::fmod(time * static_cast<float>(m_jumps), 1.0f);
    // f(1 − f) peaks at 1/4, so the factor 4 makes the peak equal the height. With 2 jumps and a
    // height of 50, time 0.25 is halfway through the first hop: 50 points up, plus a quarter of
    // the vertical delta.
    const float y = m_height * 4 * hop * (1 - hop) + m_delta.y * time;
    m_target->setPosition(Vec2(m_start.x + m_delta.x * time, m_start.y + y));
}

void JumpBy::update(float time) { apply(time); }

bool JumpBy::stepDone(float dt) {
    apply(stepProgress(dt));
    return reachedDuration();
}

JumpBy* JumpBy::reverse() const {
    // The delta is flipped but the height keeps its sign, so the way back arcs to the same side.
    return create(m_duration, Vec2(-m_delta.x, -m_delta.y), m_height, m_jumps);
}

JumpBy* JumpBy::clone() const { return create(m_duration, m_delta, m_height, m_jumps); }

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, Vec2 position, float height, int jumps) {
    m_end = position;
    // The delta depends on where the node stands, so it stays zero until startWithTarget works it
    // out.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs m_start, which the base call has just captured. It is worked out anew on each start,
    // so a rerun from another place still lands on m_end.
    m_delta = m_end - m_start;
}

JumpTo* JumpTo::clone() const { return create(m_duration, m_end, m_height, m_jumps); }

// -- Fades --------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

inline void FadeTo::apply(float time) {
    if (!m_target) return;
    const float value = lerp(static_cast<float>(m_from), static_cast<float>(m_to), time);
    // std::lround of the clamped value, without the library call: half away from zero is
    // + 0.5 and truncation for a value in 0..255, exact in double; NaN gives 0, as lround's
    // cast did.
    const double rounded = static_cast<double>(std::clamp(value, 0.0f, 255.0f)) + 0.5;
    // Fading from 255 to 0, time 0.5 gives 127.5, and adding 0.5 makes it 128. The comparison also
    // fails for NaN, which must not reach the cast to int, as that would be undefined.
    m_target->setOpacity(rounded >= 1 ? static_cast<std::uint8_t>(static_cast<int>(rounded)) : 0);
}

void FadeTo::update(float time) { apply(time); }

bool FadeTo::stepDone(float dt) {
    apply(stepProgress(dt));
    return reachedDuration();
}

FadeTo* FadeTo::clone() const { return create(m_duration, m_to); }

FadeIn* FadeIn::create(float duration) { return make<FadeIn>(duration); }

bool FadeIn::init(float duration) { return FadeTo::init(duration, 255); }

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Must follow the base call, which stores the node's current opacity in m_from. A node that
    // was already opaque therefore drops to transparent when the fade begins.
    m_from = 0;
}

FadeTo* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeIn* FadeIn::clone() const { return create(m_duration); }

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(duration); }

bool FadeOut::init(float duration) { return FadeTo::init(duration, 0); }

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Set after the base call for the same reason as in FadeIn, so a half transparent node jumps
    // to opaque before it fades.
    m_from = 255;
}

FadeTo* FadeOut::reverse() const { return FadeIn::create(m_duration); }

FadeOut* FadeOut::clone() const { return create(m_duration); }

// -- DelayTime / Blink --------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }

bool DelayTime::init(float duration) { return initWithDuration(duration); }

// Waiting is the same in both directions, so the reverse is just another delay of equal length.
DelayTime* DelayTime::reverse() const { return create(m_duration); }

DelayTime* DelayTime::clone() const { return create(m_duration); }

Blink* Blink::create(float duration, int blinks) { return make<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks) {
    // At least one blink, which keeps the slice length in update from being a division by zero.
    m_blinks = std::max(1, blinks);
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::stop() {
    // Restores the visibility before the base class's stop, while m_target can still be used. An
    // action without a target has nothing to restore.
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float time) {
    if (!m_target) return;
    if (time >= 1) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Each blink is one slice: the first half hidden, the second shown.
    const float slice = 1.0f / static_cast<float>(m_blinks);
    // With 2 blinks a slice is 0.5 long: time 0.1 is hidden, 0.3 shown and 0.6 hidden again. The
    // second half shows the node even if it was hidden at the start; only the end or a stop brings
    // back the original state.
    m_target->setVisible(std::fmod(time, slice) > slice / 2);
}

Blink* Blink::reverse() const { return create(m_duration, m_blinks); }

Blink* Blink::clone() const { return create(m_duration, m_blinks); }

}  // namespace engine
