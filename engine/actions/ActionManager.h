#pragma once

#include <memory>

#include "engine/base/Object.h"

namespace engine {

class Action;
class Node;

/// Runs actions per target, once per frame from the director; pauses them with the target.
/// Actions are retained while they run; targets are retained while they have actions.
/// Adding and removing actions from inside an action's callback is safe.
class ActionManager : public Object {
public:
    ActionManager();
    ~ActionManager() override;

    /// Advances every action of every unpaused target by `dt` seconds; finished actions
    /// are removed after their last step.
    void update(float dt);

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
