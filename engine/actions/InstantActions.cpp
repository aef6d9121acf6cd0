/*
 * Sets a node's visibility or calls a function on update, and does neither without a target.
 * CallFunc's update checks for the target and then calls the virtual execute(), which its two
 * subclasses override to pass the running node or a stored object. A member function is wrapped in
 * a lambda, so both kinds of call go through a std::function, with the object it belongs to held
 * in m_selectorTarget.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

CallFunc* CallFunc::create(Object* target, CallFuncSelector selector) {
    // A null target or selector still gives an action, but with an empty function, so running it
    // calls nothing.
    if (!target || !selector) return create(std::function<void()>());
    // The lambda captures a bare pointer, which keeps nothing alive. Setting m_selectorTarget on
    // the next line is what makes the target last as long as the action.
    CallFunc* action = create([target, selector] { (target->*selector)(); });
    if (action) action->m_selectorTarget = target;
    return action;
}

bool CallFunc::init(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}

void CallFunc::update(float) {
    if (m_target) execute();
}

void CallFunc::execute() {
    // Copies: the call may stop, restart or drop this action, and with it the target.
    Ref<Object> keep = m_selectorTarget;
    // An empty std::function would throw when called, so it is tested first.
    if (auto function = m_function) function();
}

CallFunc* CallFunc::clone() const {
    CallFunc* copy = create(m_function);
    // The copied function holds only the bare pointer, so the clone needs its own reference to the
    // target.
    copy->m_selectorTarget = m_selectorTarget;
    return copy;
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

CallFuncN* CallFuncN::create(Object* target, CallFuncNSelector selector) {
    if (!target || !selector) return create(std::function<void(Node*)>());
    CallFuncN* action = create([target, selector](Node* node) { (target->*selector)(node); });
    action->m_selectorTarget = target;
    return action;
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    m_functionN = std::move(function);
    return true;
}

void CallFuncN::execute() {
    Ref<Object> keep = m_selectorTarget;
    Ref<Node> node = m_target;  // the call may remove the node from everything else
    // The function comes from m_functionN; the inherited m_function plays no part in this
    // override.
    if (auto function = m_functionN) function(node.get());
}

CallFuncN* CallFuncN::clone() const {
    CallFuncN* copy = create(m_functionN);
    copy->m_selectorTarget = m_selectorTarget;
    return copy;
}

CallFuncO* CallFuncO::create(std::function<void(Object*)> function, Object* object) {
    return createAutoreleased<CallFuncO>(std::move(function), object);
}

CallFuncO* CallFuncO::create(Object* target, CallFuncOSelector selector, Object* object) {
    if (!target || !selector) return create(std::function<void(Object*)>(), object);
    CallFuncO* action =
        create([target, selector](Object* argument) { (target->*selector)(argument); }, object);
    action->m_selectorTarget = target;
    return action;
}

bool CallFuncO::init(std::function<void(Object*)> function, Object* object) {
    m_functionO = std::move(function);
    m_object = object;
    return true;
}

void CallFuncO::execute() {
    Ref<Object> keep = m_selectorTarget;
    // Held locally because the call may drop this action and, with it, the action's reference to
    // the argument.
    Ref<Object> object = m_object;
    if (auto function = m_functionO) function(object.get());
}

CallFuncO* CallFuncO::clone() const {
    // The clone refers to the same argument object; the object itself is not cloned.
    CallFuncO* copy = create(m_functionO, m_object.get());
    copy->m_selectorTarget = m_selectorTarget;
    return copy;
}

}  // namespace engine
