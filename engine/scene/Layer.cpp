/*
 * Keeps a window-sized node's touch registration in step with two conditions: touch is enabled and
 * the node is running. The setters store their value first and touch the dispatcher only while the
 * layer runs; otherwise onEnter registers later with whatever is stored then. onExit undoes that
 * before the node stops running.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Read once here, so a later change of the design size does not resize the layer.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    if (!m_running) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    reregisterIfActive();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    reregisterIfActive();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    reregisterIfActive();
}

void Layer::reregisterIfActive() {
    if (!m_touchEnabled || !m_running) return;
    // Removing and adding again also makes this the newest registration among equal priorities.
    unregisterWithTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (m_touchMode == TouchMode::OneByOne)
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    else
        dispatcher->addStandardDelegate(this, m_touchPriority);
}

void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // Both kinds go, because setTouchMode has already stored the new mode and m_touchMode no
    // longer tells which one was registered.
    dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::onEnter() {
    // Before the children: of equal priorities the newest registration is asked first, so
    // the layer's own controls beat the layer.
    if (m_touchEnabled) registerWithTouchDispatcher();
    // Sets m_running before walking the children, so a child that disables this layer's touch
    // while entering unregisters it at once.
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) unregisterWithTouchDispatcher();
    Node::onExit();
}

bool Layer::touchBegan(Touch*) { return false; }

}  // namespace engine
