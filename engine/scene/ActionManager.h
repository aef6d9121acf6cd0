#pragma once

#include <memory>

#include "engine/base/Object.h"

namespace engine {

class Action;
class Node;

/// Runs actions per target, once per frame from the director; pauses them with the target.
/// Actions are retained while they run; targets are retained while they have actions.
/// Adding and removing actions from inside an action's callback is safe: a removed action is
/// stopped at once and never steps again; an added one first steps in the next update.
class ActionManager : public Object {
public:
    ActionManager();
    ~ActionManager() override;

    /// Advances every action of every unpaused target by `dt` seconds; finished actions
    /// are removed after their last step.
    void update(float dt);

    /// Starts `action` (retained) on `target` (retained while it has actions); its first
    /// step comes with the next update. `paused` applies when the target has no actions
    /// yet; otherwise the target's state holds. Adding a running action is refused.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    /// Actions running on all targets together.
    std::size_t numberOfRunningActions() const;

    /// Pauses the actions of `target`. The state lives with the target's actions: a target
    /// without actions is unaffected, and its next action follows the `paused` of addAction.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
