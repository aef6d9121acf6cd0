/*
 * Plays a list of sprite frames on a display node by turning the action's 0..1 progress into a
 * frame index. An Animation holds the frames and their timing; Animate looks up the target's
 * display on start, changes frames on update, and on stop may put back the frame shown before.
 */
#include "engine/actions/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

void Animation::addFrame(SpriteFrame* frame, ToObject toObject) {
    // Kept so that holdFrame can also retain frames that are not in the list; until a first frame
    // is added, it returns null.
    m_toObject = toObject;
    m_frames.push_back({frame, Ref<Object>(toObject(frame))});
}

SpriteFrame* Animation::getFrame(std::size_t index) const {
    return index < m_frames.size() ? m_frames[index].frame : nullptr;
}

Ref<Object> Animation::holdFrame(SpriteFrame* frame) const {
    if (!frame || !m_toObject) return nullptr;
    return Ref<Object>(m_toObject(frame));
}

Animation* Animation::reversed() const {
    Animation* animation = create();
    animation->m_frames.assign(m_frames.rbegin(), m_frames.rend());
    animation->m_toObject = m_toObject;
    animation->m_delayPerUnit = m_delayPerUnit;
    animation->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return animation;
}

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    m_animation = animation;
    // The duration is fixed here, while update reads the frame count live: frames added later
    // squeeze into the same time.
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_shown = 0;
    m_display = dynamic_cast<FrameDisplay*>(target);
    if (!m_display) ENGINE_MISUSE("Animate: a %s cannot show sprite frames", target->className());
    m_originalFrame = nullptr;
    m_originalHolder = nullptr;
    if (m_display && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = m_display->displayFrame();
        // The display lets go of its frame when we change it; keep it for the restore.
        m_originalHolder = m_animation->holdFrame(m_originalFrame);
    }
}

void Animate::stop() {
    // Also reached when the action is removed early, so an interrupted animation restores the
    // frame too.
    if (m_target && m_display && m_animation->getRestoreOriginalFrame() && m_originalFrame)
        m_display->setDisplayFrame(m_originalFrame);
    m_originalFrame = nullptr;
    m_originalHolder = nullptr;
    m_display = nullptr;
    ActionInterval::stop();
}

void Animate::update(float time) {
    const std::size_t count = m_animation->getFrameCount();
    if (!m_target || !m_display || count == 0) return;
    // Frames due by now; the slack keeps frame i from slipping a step late on float noise.
    std::size_t due = count;
    if (time < 1) {
        // With 4 frames, time 0.5 gives 2.0001, so 3 are due and index 2 shows. Just below 1 the
        // slack can reach 5, hence the cap.
        const double exact = static_cast<double>(time) * static_cast<double>(count) + 1e-4;
        due = std::min(count, static_cast<std::size_t>(std::floor(exact)) + 1);
    }
    // Only moves forward: a long step skips frames, and a time that falls back changes nothing.
    if (due > m_shown) {
        m_shown = due;
        m_display->setDisplayFrame(m_animation->getFrame(due - 1));
    }
}

Animate* Animate::reverse() const { return create(m_animation->reversed()); }

Animate* Animate::clone() const { return create(m_animation); }

}  // namespace engine
