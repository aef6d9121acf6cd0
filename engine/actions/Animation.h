#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/scene/FrameDisplay.h"

namespace engine {

class SpriteFrame;  // engine/render/SpriteFrame.h: an Object

/// Sprite frames shown one after another, `delayPerUnit` seconds each.
class Animation : public Object {
public:
    /// Autoreleased empty animation.
    static Animation* create();
    /// Autoreleased animation of `frames` (retained), `delayPerUnit` seconds each.
    template <class Frame>
    static Animation* create(const std::vector<Frame*>& frames, float delayPerUnit) {
        Animation* animation = create();
        animation->setDelayPerUnit(delayPerUnit);
        for (Frame* frame : frames) animation->addSpriteFrame(frame);
        return animation;
    }
    bool init() { return true; }

    /// Appends `frame` (retained; null is ignored). A template only so that this header
    /// needs no definition of SpriteFrame: the caller's one does the conversion.
    template <class Frame>
    void addSpriteFrame(Frame* frame) {
        static_assert(std::is_convertible<Frame*, SpriteFrame*>::value, "a SpriteFrame");
        using Complete = typename Dependent<SpriteFrame, Frame>::Type;
        if (frame)
            addFrame(frame, [](SpriteFrame* f) {
                return static_cast<Object*>(static_cast<Complete*>(f));
            });
    }

    std::size_t getFrameCount() const { return m_frames.size(); }
    SpriteFrame* getFrame(std::size_t index) const;
    /// Seconds each frame shows.
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds < 0 ? 0 : seconds; }
    /// Seconds for all frames.
    float getDuration() const { return m_delayPerUnit * static_cast<float>(m_frames.size()); }
    /// Whether Animate puts back the frame the target showed before, when it ends.
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    /// Retains `frame`, which the animation holds only as an Object.
    Ref<Object> holdFrame(SpriteFrame* frame) const;
    /// A new autoreleased animation of the same frames backwards.
    Animation* reversed() const;

private:
    template <class T, class>
    struct Dependent {
        using Type = T;
    };
    using ToObject = Object* (*)(SpriteFrame*);
    void addFrame(SpriteFrame* frame, ToObject toObject);

    struct Frame {
        SpriteFrame* frame;
        Ref<Object> holder;
    };
    std::vector<Frame> m_frames;
    ToObject m_toObject = nullptr;
    float m_delayPerUnit = 0;
    bool m_restoreOriginalFrame = false;
};

/// Plays an Animation on a FrameDisplay target: frame i shows from i × delay seconds on;
/// the last frame stays unless the animation restores the original frame at the end.
class Animate : public ActionInterval {
public:
    /// Autoreleased; `animation` is retained.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    /// The frames backwards.
    Animate* reverse() const override;
    Animate* clone() const override;

    Animation* getAnimation() const { return m_animation.get(); }

private:
    Ref<Animation> m_animation;
    FrameDisplay* m_display = nullptr;
    SpriteFrame* m_originalFrame = nullptr;
    Ref<Object> m_originalHolder;
    std::size_t m_shown = 0;  // frames shown so far
};

}  // namespace engine
