#pragma once

#include <cstdint>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Base of the composites that hand time on to inner actions: a plain step advances by dt,
/// and a time curve (an ease) advances the inner actions up to its point of the duration.
class CompositeInterval : public ActionInterval {
public:
    void step(float dt) override;
    bool stepDone(float dt) override;
    void update(float time) override;

protected:
    /// Hands `dt` seconds on to the inner actions; `m_consumed` already includes it.
    virtual void advance(double dt) = 0;
    void startConsuming() { m_consumed = 0; }
    /// The bookkeeping of a plain step, before the inner actions advance by `dt`.
    void countStep(float dt) {
        m_elapsed += dt;
        m_consumed += dt;
    }

private:
    void consume(double dt);

    double m_consumed = 0;
};

/// Runs actions one after another. Time left over when one ends goes to the next in the same
/// step, and instant actions take no time: a sequence that begins with two calls makes both
/// in its first step, and one that ends with a call makes it in the step its predecessor
/// ends. Null entries are skipped.
class Sequence final : public CompositeInterval {
public:
    /// Autoreleased sequence of `actions` (retained).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
    static Sequence* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return m_currentAction == nullptr; }
    bool stepDone(float dt) override;
    double getOvershoot() const override;
    /// The reversed actions in reverse order; nullptr when one of them has no reverse.
    Sequence* reverse() const override;
    Sequence* clone() const override;

private:
    // Steps its sequence without a virtual call.
    friend class RepeatForever;
    /// stepDone's body, inline for RepeatForever.
    bool stepSequence(float dt);
    void advance(double dt) override;
    void stepChildren(double dt);
    void runFrom(double left, std::uint32_t run);
    double endCurrent(FiniteTimeAction* ended);
    void setCurrent(std::size_t index);

    // What a frame's step reads comes first, next to the base's elapsed time.
    // m_actions[m_current] (null past the end): the hot step reads no vector.
    FiniteTimeAction* m_currentAction = nullptr;
    bool m_currentStarted = false;
    std::size_t m_current = 0;
    double m_overshoot = 0;
    std::vector<Ref<FiniteTimeAction>> m_actions;
};

/// Runs actions side by side; it lasts as long as the longest.
class Spawn : public CompositeInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
    static Spawn* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    /// The reversed actions side by side, the shorter ones delayed so all end together;
    /// nullptr when one of them has no reverse.
    Spawn* reverse() const override;
    Spawn* clone() const override;

private:
    void advance(double dt) override;

    std::vector<Ref<FiniteTimeAction>> m_actions;
    std::vector<bool> m_running;
};

/// Runs an action `times` times in a row (each run restarts it from the target's state).
class Repeat : public CompositeInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    double getOvershoot() const override { return m_overshoot; }
    Repeat* reverse() const override;
    Repeat* clone() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

private:
    void advance(double dt) override;

    Ref<FiniteTimeAction> m_inner;
    unsigned int m_times = 1;
    unsigned int m_completed = 0;
    double m_overshoot = 0;
};

/// Runs an action again and again until stopped. An action that takes no time runs once per
/// step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    bool stepDone(float dt) override;
    RepeatForever* reverse() const override;
    RepeatForever* clone() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

private:
    void nextRounds(bool takesTime, double given, std::uint32_t run);

    Ref<FiniteTimeAction> m_inner;
    // m_inner when it is a sequence (the usual case), stepped without a virtual call.
    Sequence* m_sequence = nullptr;
};

}  // namespace engine
