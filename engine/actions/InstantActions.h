#pragma once

#include <functional>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Member functions that call-function actions invoke on their target object.
using CallFuncSelector = void (Object::*)();
using CallFuncNSelector = void (Object::*)(Node*);
using CallFuncOSelector = void (Object::*)(Object*);
#define callfunc_selector(method) static_cast<::engine::CallFuncSelector>(&method)
#define callfuncN_selector(method) static_cast<::engine::CallFuncNSelector>(&method)
#define callfuncO_selector(method) static_cast<::engine::CallFuncOSelector>(&method)

/// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float time) override;
    ActionInstant* reverse() const override;
    Show* clone() const override { return create(); }
};

/// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float time) override;
    ActionInstant* reverse() const override;
    Hide* clone() const override { return create(); }
};

/// Calls a function. Its reverse is another call (so a reversed sequence still calls).
/// Nothing is called once the action has been stopped.
class CallFunc : public ActionInstant {
public:
    /// Autoreleased action calling `function`.
    static CallFunc* create(std::function<void()> function);
    /// Autoreleased action calling target->*selector(); `target` is retained by the action.
    static CallFunc* create(Object* target, CallFuncSelector selector);
    bool init(std::function<void()> function);

    void update(float time) override;
    CallFunc* reverse() const override { return clone(); }
    CallFunc* clone() const override;

protected:
    /// Makes the call; the action may be stopped (or released by others) meanwhile.
    virtual void execute();

    std::function<void()> m_function;
    Ref<Object> m_selectorTarget;
};

/// Calls a function with the node that runs the action.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    /// `target` is retained by the action.
    static CallFuncN* create(Object* target, CallFuncNSelector selector);
    bool init(std::function<void(Node*)> function);
    CallFuncN* reverse() const override { return clone(); }
    CallFuncN* clone() const override;

protected:
    void execute() override;

    std::function<void(Node*)> m_functionN;
};

/// Calls a function with an object (retained by the action; may be null).
class CallFuncO : public CallFunc {
public:
    static CallFuncO* create(std::function<void(Object*)> function, Object* object);
    /// `target` and `object` are retained by the action.
    static CallFuncO* create(Object* target, CallFuncOSelector selector, Object* object);
    bool init(std::function<void(Object*)> function, Object* object);
    CallFuncO* reverse() const override { return clone(); }
    CallFuncO* clone() const override;

    Object* getObject() const { return m_object.get(); }

protected:
    void execute() override;

    std::function<void(Object*)> m_functionO;
    Ref<Object> m_object;
};

}  // namespace engine
