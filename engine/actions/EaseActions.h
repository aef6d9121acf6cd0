#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs an inner action along a time curve; it lasts as long as the inner action.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    /// Maps the linear time 0..1 onto the curve (0 and 1 stay put).
    virtual float ease(float time) const = 0;

    Ref<ActionInterval> m_inner;
};

/// Fast start, slow end: time^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    /// An EaseIn of the inner action's reverse (nullptr when that has none).
    ActionEase* reverse() const override;
    EaseOut* clone() const override;

protected:
    float ease(float time) const override;
    float m_rate = 1;
};

/// Slow start, fast end: time^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    /// An EaseOut of the inner action's reverse (nullptr when that has none).
    ActionEase* reverse() const override;
    EaseIn* clone() const override;

protected:
    float ease(float time) const override;
    float m_rate = 1;
};

}  // namespace engine
