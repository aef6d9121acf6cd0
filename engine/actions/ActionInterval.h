#pragma once

#include "engine/scene/Action.h"

namespace engine {

/// Slack for "has the duration been reached": frame times are floats, so 12 steps of 1/60 s
/// may fall a hair short of 0.2 s; within this many seconds the action counts as done.
constexpr double kActionTimeEpsilon = 1e-5;

/// A finite action that spreads update(t) over its duration. It ends on the step at which
/// the elapsed time reaches the duration, with update(1) setting the exact end state; a
/// duration of 0 ends on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    bool stepDone(float dt) override;
    ActionInterval* reverse() const override { return nullptr; }
    ActionInterval* clone() const override = 0;
    double getOvershoot() const override;

    /// Seconds since the start.
    double getElapsed() const { return m_elapsed; }

protected:
    bool initWithDuration(float duration);
    /// Progress 0..1 for the elapsed time (1 once within the epsilon of the duration).
    float progress() const {
        return reachedDuration() ? 1.0f : static_cast<float>(m_elapsed / m_duration);
    }
    bool reachedDuration() const { return m_elapsed + kActionTimeEpsilon >= m_duration; }
    /// The first half of a step: adds `dt` seconds and gives the progress to update to. A
    /// class with its own stepDone updates with it, then answers reachedDuration().
    float stepProgress(float dt) {
        m_elapsed += dt;
        return progress();
    }

    double m_elapsed = 0;
};

/// Instant actions do their work in update(1) on their first step, in no time.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;
    bool stepDone(float dt) override;
    ActionInstant* reverse() const override { return nullptr; }
    ActionInstant* clone() const override = 0;
    double getOvershoot() const override { return m_done ? m_lastStep : 0; }

private:
    bool m_done = false;
    double m_lastStep = 0;
};

}  // namespace engine
