#pragma once

#include "engine/base/Object.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

/// The round's time bar: a green bar that loses width from the left as the percentage
/// falls, a bobbing pointer at its edge, and a refill animation for added time. It keeps no
/// time of its own; the owner sets the percentage.
class GamePlayTimeProgressBar : public engine::Layer {
public:
    static constexpr float kBarWidth = 260;
    static constexpr float kBarHeight = 28;

    /// Autoreleased bar at 100 %.
    static GamePlayTimeProgressBar* layer();
    static GamePlayTimeProgressBar* create() { return layer(); }
    bool init() override;

    /// Places the bar's centre at `position` (layer coordinates).
    void setProgressPosition(const engine::Point& position);
    /// Places the bar's centre at (x, y − half the frame's height).
    void setProgressPosition(float x, float y);
    /// 0 … 100. Must not be called while a refill runs (isInAddTimeAnimated).
    void setProgressPercentage(float percentage);
    float getProgressPercentage() const;
    /// Starts the pointer's endless bob.
    void startAnimated();
    /// Fills the bar up to `target` percent in 50 steps.
    void startAddTimeAnimated(float target);
    /// One refill step; `step` is a Float (percentage points) or none for 0.166667.
    void addTimeAnimated(engine::Object* step);
    /// Ends the refill at `target` (a Float), or at the current percentage for none.
    void addTimeAnimatedEnd(engine::Object* target);
    bool isInAddTimeAnimated() const { return m_inAddTimeAnimated; }

    /// Pauses the bar together with its pointer, pointer holder and add-time pointer, which
    /// pausing a single node would leave running.
    void pauseSchedulerAndActions() override;
    void resumeSchedulerAndActions() override;

    engine::ProgressTimer* getProgress() const { return m_progress; }
    engine::Sprite* getPointerHolder() const { return m_pointerHolder; }
    engine::Sprite* getPointer() const { return m_pointer; }
    engine::Sprite* getAddTimePointer() const { return m_addTimePointer; }
    engine::Sprite* getAddTimeBar() const { return m_addTimeBar; }
    engine::Sprite* getFrame() const { return m_frame; }

    const char* className() const override { return "GamePlayTimeProgressBar"; }

private:
    // Children, held by the tree.
    engine::ProgressTimer* m_progress = nullptr;
    engine::Sprite* m_frame = nullptr;
    engine::Sprite* m_addTimeBar = nullptr;
    engine::Sprite* m_pointerHolder = nullptr;
    engine::Sprite* m_addTimePointer = nullptr;
    engine::Sprite* m_pointer = nullptr;
    bool m_inAddTimeAnimated = false;
};
