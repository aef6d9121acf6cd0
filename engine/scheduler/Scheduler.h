#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scheduler/Selector.h"

namespace engine {

/// Runs timed callbacks for targets, once per frame from the director.
///
/// A selector with interval 0 runs every frame; otherwise it runs when the time accumulated
/// since its last call reaches the interval, and receives that accumulated time (so at 60
/// fps an interval of 0.01 s runs once per frame). A selector runs at most once per frame;
/// time beyond its interval carries over, so 0.1 s at 60 fps fires every sixth frame for
/// ever. A callback with an interval shorter than a frame therefore counts no time by its
/// calls: whatever it advances must advance by the time it receives. Each frame runs the update
/// targets first (by priority), then the selectors in the order their targets were first scheduled.
/// Targets are not retained; a target must unschedule itself before it dies (Node::cleanup and
/// ~Node do). Scheduling, unscheduling and pausing from inside a callback are safe; what is
/// scheduled there first runs in the next frame.
class Scheduler : public Object {
public:
    Scheduler();
    ~Scheduler() override;

    /// Advances every unpaused selector by `dt` seconds.
    void update(float dt);

    /// Schedules `selector` on `target`. Re-scheduling an existing selector only changes its
    /// interval. `repeat` is the number of calls after the first (kRepeatForever for always).
    void scheduleSelector(SelectorFunction selector, Object* target, float interval,
                          unsigned int repeat, float delay, bool paused);
    void unscheduleSelector(SelectorFunction selector, Object* target);
    /// Schedules (target->*update)(dt) every frame, ordered by ascending priority (a node's
    /// update, which it passes as its own).
    void scheduleUpdateForTarget(Object* target, SelectorFunction update, int priority,
                                 bool paused);
    void unscheduleUpdateForTarget(Object* target);
    void unscheduleAllForTarget(Object* target);
    void unscheduleAll();
    bool isScheduled(SelectorFunction selector, Object* target) const;
    /// True while the update of `target` is scheduled.
    bool isUpdateScheduled(const Object* target) const;

    /// Pauses every selector and the update of `target`; a target scheduled later while
    /// paused stays paused (the `paused` argument of scheduling only applies to a target the
    /// scheduler does not know yet).
    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;

    /// Speed factor applied to dt (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    float m_timeScale = 1;
};

}  // namespace engine
