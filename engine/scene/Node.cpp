#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {

// Every add and reorder takes the next number, so equal z keeps the order of arrival.
unsigned long g_nextOrderOfArrival = 1;

std::uint8_t scaleChannel(std::uint8_t value, std::uint8_t by) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) * by / 255u);
}

}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node()
    : m_scheduler(Director::getInstance()->getScheduler()),
      m_actionManager(Director::getInstance()->getActionManager()) {}

Node::~Node() {
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    // The scheduler does not retain its targets; a node must not outlive its entries.
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
    // Observers are not retained either; a node that forgot to remove itself is not called.
    NotificationCenter::getInstance()->removeAllObservers(this);
}

bool Node::init() { return true; }

// -- Transform ---------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    m_position = position;
    m_transformDirty = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    m_anchorPoint = anchor;
    m_anchorPointInPoints = Vec2(anchor.x * m_contentSize.width, anchor.y * m_contentSize.height);
    m_transformDirty = true;
}

void Node::setContentSize(Size size) {
    m_contentSize = size;
    m_anchorPointInPoints = Vec2(m_anchorPoint.x * size.width, m_anchorPoint.y * size.height);
    m_transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    m_transformDirty = true;
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    // An unchanged angle keeps its turn (0 and -0 turn alike).
    if (degrees != m_rotation) clockwiseTurn(degrees, m_turn);
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::updateTransform() const { rebuildTransform(); }

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverted(); }

// World transforms are composed on demand from each ancestor's cached local transform, so a
// change anywhere up the chain is seen at once without flagging descendants.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(Vec2(0, 0), m_contentSize));
}

// -- Appearance --------------------------------------------------------------------------

void Node::setVisible(bool visible) { m_visible = visible; }

void Node::setOpacity(std::uint8_t opacity) {
    const std::uint8_t parentOpacity =
        m_parent && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity : 255;
    // Nothing to cascade when neither the value nor what it shows would change (a fade that
    // holds its value every frame): the children, and a sprite's vertex colour, follow the
    // displayed value, which is already this one.
    if (opacity == m_opacity && m_displayedOpacity == scaleChannel(opacity, parentOpacity)) return;
    m_opacity = opacity;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    m_displayedOpacity = scaleChannel(m_opacity, parentOpacity);
    if (m_cascadeOpacity) {
        for (Node* child : m_children) child->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void Node::setColor(Color3B color) {
    m_color = color;
    updateDisplayedColor(m_parent && m_parent->m_cascadeColor ? m_parent->m_displayedColor
                                                              : Color3B::white());
}

void Node::updateDisplayedColor(Color3B parentColor) {
    m_displayedColor = {scaleChannel(m_color.r, parentColor.r),
                        scaleChannel(m_color.g, parentColor.g),
                        scaleChannel(m_color.b, parentColor.b)};
    if (m_cascadeColor) {
        for (Node* child : m_children) child->updateDisplayedColor(m_displayedColor);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    m_cascadeOpacity = enabled;
    for (Node* child : m_children)
        child->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    m_cascadeColor = enabled;
    for (Node* child : m_children)
        child->updateDisplayedColor(enabled ? m_displayedColor : Color3B::white());
}

// -- Tree --------------------------------------------------------------------------------

void Node::beginChildWalk(ChildWalk& walk) {
    sortChildrenIfNeeded();
    walk.next = 0;
    walk.end = m_children.size();
    walk.outer = m_childWalks;
    m_childWalks = &walk;
}

void Node::endChildWalk(ChildWalk& walk) {
    m_childWalks = walk.outer;
    if (walk.outer) return;
    // One at a time: a destructor may remove (and so hold back) more.
    while (!walk.released.empty()) {
        Node* node = walk.released.back();
        walk.released.pop_back();
        node->release();
    }
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        ENGINE_MISUSE("Node::addChild: child is null");
        return;
    }
    if (child->m_parent) {
        ENGINE_MISUSE("Node::addChild: %s already has a parent", child->className());
        return;
    }
    for (const Node* n = this; n; n = n->m_parent) {
        if (n == child) {
            ENGINE_MISUSE("Node::addChild: %s would contain itself", child->className());
            return;
        }
    }
    child->retain();
    child->m_parent = this;
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_children.push_back(child);
    m_childrenNeedSort = true;
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::white());
    if (m_running) {
        Ref<Node> hold(child);
        child->onEnter();
        if (child->m_parent == this && child->m_running) child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    Ref<Node> hold(child);
    // The callbacks see the node still attached; they may detach it themselves.
    if (child->m_running) {
        child->onExitTransitionDidStart();
        if (child->m_running) child->onExit();
    }
    if (cleanup) child->cleanup();
    if (child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    const auto index = static_cast<std::size_t>(it - m_children.begin());
    m_children.erase(it);
    // Walks over this list go on with the entry that followed.
    for (ChildWalk* walk = m_childWalks; walk; walk = walk->outer) {
        if (index >= walk->end) continue;  // added during that walk: not part of it
        --walk->end;
        if (index < walk->next) --walk->next;
    }
    child->m_parent = nullptr;
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
    // The removed node may be the one calling back, or one whose own walk is on the stack.
    ChildWalk* outermost = m_childWalks;
    while (outermost && outermost->outer) outermost = outermost->outer;
    if (outermost)
        outermost->released.push_back(child);
    else
        child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        ENGINE_LOG_DEBUG("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    Ref<Node> self(this);
    ChildWalk walk;
    beginChildWalk(walk);
    while (Node* child = nextChild(walk)) removeChild(child, cleanup);
    endChildWalk(walk);
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    sortChildrenIfNeeded();
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) {
        ENGINE_MISUSE("Node::reorderChild: not a child of this node");
        return;
    }
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_childrenNeedSort = true;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

void Node::setZOrder(int zOrder) {
    if (m_parent)
        m_parent->reorderChild(this, zOrder);
    else
        m_zOrder = zOrder;
}

void Node::setUserObject(Object* object) { m_userObject = object; }

void Node::sortChildrenIfNeeded() const {
    // A walk holds positions in the list; the sort waits for it to end.
    if (!m_childrenNeedSort || m_childWalks) return;
    std::sort(m_children.begin(), m_children.end(), [](const Node* l, const Node* r) {
        if (l->m_zOrder != r->m_zOrder) return l->m_zOrder < r->m_zOrder;
        return l->m_orderOfArrival < r->m_orderOfArrival;
    });
    m_childrenNeedSort = false;
}

// -- Lifecycle ---------------------------------------------------------------------------
//
// The running flag changes before the children are walked, so a child added during the walk
// is entered (or not) by addChild itself, exactly once. Each walk holds the node: a callback
// may drop the last reference of its owner.

void Node::onEnter() {
    m_running = true;
    resumeSchedulerAndActions();
    Ref<Node> self(this);
    ChildWalk walk;
    beginChildWalk(walk);
    while (Node* child = m_running ? nextChild(walk) : nullptr) {
        if (!child->m_running) child->onEnter();
    }
    endChildWalk(walk);
}

void Node::onEnterTransitionDidFinish() {
    Ref<Node> self(this);
    ChildWalk walk;
    beginChildWalk(walk);
    while (Node* child = m_running ? nextChild(walk) : nullptr) {
        if (child->m_running) child->onEnterTransitionDidFinish();
    }
    endChildWalk(walk);
}

void Node::onExitTransitionDidStart() {
    Ref<Node> self(this);
    ChildWalk walk;
    beginChildWalk(walk);
    while (Node* child = nextChild(walk)) {
        if (child->m_running) child->onExitTransitionDidStart();
    }
    endChildWalk(walk);
}

void Node::onExit() {
    m_running = false;
    pauseSchedulerAndActions();
    Ref<Node> self(this);
    ChildWalk walk;
    beginChildWalk(walk);
    while (Node* child = m_running ? nullptr : nextChild(walk)) {
        if (child->m_running) child->onExit();
    }
    endChildWalk(walk);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    Ref<Node> self(this);
    ChildWalk walk;
    beginChildWalk(walk);
    while (Node* child = nextChild(walk)) child->cleanup();
    endChildWalk(walk);
}

// -- Actions and scheduling --------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_MISUSE("Node::runAction: action is null");
        return nullptr;
    }
    // A node that is not running yet gets its actions paused; onEnter resumes them.
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { m_actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) m_actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) { m_actionManager->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return m_actionManager->getActionByTag(tag, this); }

std::size_t Node::numberOfRunningActions() const {
    return m_actionManager->numberOfRunningActionsInTarget(this);
}

void Node::schedule(SelectorFunction selector, float interval, unsigned int repeat, float delay) {
    if (!selector) {
        ENGINE_MISUSE("Node::schedule: selector is null");
        return;
    }
    m_scheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

void Node::schedule(SelectorFunction selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0);
}

void Node::scheduleOnce(SelectorFunction selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(SelectorFunction selector) {
    if (selector) m_scheduler->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() { m_scheduler->unscheduleAllForTarget(this); }

void Node::scheduleUpdate(int priority) {
    m_scheduler->scheduleUpdateForTarget(this, schedule_selector(Node::update), priority,
                                         !m_running);
}

void Node::unscheduleUpdate() { m_scheduler->unscheduleUpdateForTarget(this); }

void Node::pauseSchedulerAndActions() {
    m_scheduler->pauseTarget(this);
    m_actionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    m_scheduler->resumeTarget(this);
    m_actionManager->resumeTarget(this);
}

// -- Drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!m_visible) return;
    AffineTransform world = parentTransform.concat(nodeToParentTransform());
    if (m_children.empty()) {
        draw(renderer, world);
        return;
    }
    // A parent that is walking holds back the release of a child removed meanwhile; a node
    // drawn any other way holds itself.
    Ref<Node> self(m_parent && m_parent->m_childWalks ? nullptr : this);
    ChildWalk walk;
    beginChildWalk(walk);
    // A callback that takes this node out of the tree ends its drawing for this frame.
    Node* const parentAtStart = m_parent;
    while (walk.next < walk.end && m_parent == parentAtStart) {
        Node* child = m_children[walk.next];
        if (child->m_zOrder >= 0) break;
        ++walk.next;
        child->visit(renderer, world);
    }
    if (m_parent == parentAtStart) draw(renderer, world);
    while (walk.next < walk.end && m_parent == parentAtStart) {
        Node* child = m_children[walk.next++];
        child->visit(renderer, world);
    }
    endChildWalk(walk);
}

}  // namespace engine
