#pragma once

#include <cstdint>

#include "engine/base/Object.h"

namespace engine {

class Node;

/// Something a node does over time (or at once). Run through Node::runAction; the action
/// manager retains it while it runs. An action instance runs on one target at a time.
class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    /// Called when the action starts on `target` (not retained).
    virtual void startWithTarget(Node* target);
    /// Called when the action is removed, finished or not.
    virtual void stop();
    virtual bool isDone() const;
    /// Advances by `dt` seconds of the target's time.
    virtual void step(float dt) = 0;
    /// step(dt), then isDone(): one call where a driver (the manager, a composite) needs
    /// both. A class that overrides step or isDone and inherits a specialised stepDone must
    /// override this too.
    virtual bool stepDone(float dt) {
        step(dt);
        return isDone();
    }
    /// `time` from 0 to 1.
    virtual void update(float time) {}
    /// A new autoreleased action that undoes this one (only "by" actions and their
    /// compositions have a true reverse); nullptr when there is none.
    virtual Action* reverse() const { return nullptr; }
    /// A fresh, not yet started copy (autoreleased).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
    // Changes on every start and stop, so a composite that runs user code through a child
    // can tell that it was stopped or restarted meanwhile and must not go on.
    std::uint32_t m_runSerial = 0;
};

/// An action with a duration in seconds; its step accumulates time and calls update(t).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* reverse() const override { return nullptr; }
    FiniteTimeAction* clone() const override = 0;
    /// Seconds of the last step that lay beyond the end, once done (0 while running). A
    /// sequence hands them on to its next action so frame counts add up.
    virtual double getOvershoot() const { return 0; }

protected:
    float m_duration = 0;
};

}  // namespace engine
