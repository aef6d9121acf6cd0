/*
 * Turns one finger's touch into control events and keeps the button's look in step with it.
 * touchBegan claims a touch and sets m_tracking; the later touch callbacks do nothing unless it is
 * set, and the end, cancel or exit clears it. Each callback updates the highlight first and then
 * calls sendActions, which runs the registered targets and handlers whose event bits match.
 * Backgrounds sit in one slot per ControlState, all attached as children, and updateBackground
 * shows one of them by visibility from m_enabled and m_highlighted.
 */
#include "engine/ui/ControlButton.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

ControlButton* ControlButton::create(Scale9Sprite* background) {
    if (!background) return nullptr;
    return createAutoreleasedBy<ControlButton>(&ControlButton::initWithBackground, background);
}

bool ControlButton::initWithBackground(Scale9Sprite* background) {
    if (!Layer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Read before the sprite is installed, because setBackgroundSpriteForState resizes the sprite
    // to m_preferredSize and its natural size would be lost.
    m_preferredSize = background->getContentSize();
    setBackgroundSpriteForState(background, ControlState::Normal);
    setPreferredSize(m_preferredSize);
    return true;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state) {
    Ref<Scale9Sprite>& slot = m_backgrounds[static_cast<int>(state)];
    // The slot's reference keeps the old sprite alive through its removal; it is let go only by
    // the assignment below.
    if (slot) removeChild(slot.get(), true);
    slot = sprite;
    if (sprite) {
        if (sprite->getParent()) sprite->removeFromParent(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPreferredSize(m_preferredSize);
        sprite->setPosition(m_preferredSize.width / 2, m_preferredSize.height / 2);
        // z -1 puts backgrounds behind content added at z 0 or above, such as a label.
        addChild(sprite, -1);
    }
    updateBackground();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    return m_backgrounds[static_cast<int>(state)].get();
}

// Resizes hidden backgrounds too, so a later state change only has to switch visibility. Their
// anchors are central, so a size of 200 x 80 places each at (100, 40).
void ControlButton::setPreferredSize(Size size) {
    m_preferredSize = size;
    setContentSize(size);
    for (auto& background : m_backgrounds) {
        if (!background) continue;
        background->setPreferredSize(size);
        background->setPosition(size.width / 2, size.height / 2);
    }
}

void ControlButton::setEnabled(bool enabled) {
    m_enabled = enabled;
    // Undoes the touch zoom as well as the highlight. m_tracking stays set if a finger is down, so
    // touchEnded can still finish that touch, sending nothing while the button is disabled.
    if (!enabled) setHighlighted(false);
    updateBackground();
}

// Disabled takes precedence over highlighted. A state with no sprite of its own falls back to the
// normal one, so a button with a single background looks the same in each state apart from the
// zoom.
void ControlButton::updateBackground() {
    ControlState state = !m_enabled      ? ControlState::Disabled
                         : m_highlighted ? ControlState::Highlighted
                                         : ControlState::Normal;
    Scale9Sprite* shown = m_backgrounds[static_cast<int>(state)].get();
    if (!shown) shown = m_backgrounds[static_cast<int>(ControlState::Normal)].get();
    for (auto& background : m_backgrounds)
        if (background) background->setVisible(background.get() == shown);
}

void ControlButton::setHighlighted(bool highlighted) {
    // touchMoved calls this on every move, so without this return the zoom would compound (1.1,
    // then 1.21) and m_scaleBeforeZoom would hold an already zoomed scale.
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    if (m_zoomOnTouchDown) {
        if (highlighted) {
            m_scaleBeforeZoom = getScaleX();
            setScale(m_scaleBeforeZoom * 1.1f);
        } else {
            setScale(m_scaleBeforeZoom);
        }
    }
    updateBackground();
}

void ControlButton::addTargetWithActionForControlEvents(Object* target, ControlHandler action,
                                                        ControlEvent events) {
    m_targets.push_back({target, action, nullptr, static_cast<unsigned>(events)});
}

// Clears event bits and leaves the entry in the list. An entry for TouchDown | TouchUpInside (1 |
// 32 = 33) that loses TouchDown keeps 32; one left with 0 is skipped by sendActions.
void ControlButton::removeTargetWithActionForControlEvents(Object* target, ControlHandler action,
                                                           ControlEvent events) {
    for (Target& t : m_targets)
        if (t.target == target && t.action == action) t.events &= ~static_cast<unsigned>(events);
}

void ControlButton::addHandlerForControlEvents(
    std::function<void(ControlButton*, ControlEvent)> handler, ControlEvent events) {
    m_targets.push_back({nullptr, nullptr, std::move(handler), static_cast<unsigned>(events)});
}

void ControlButton::sendActions(ControlEvent event) {
    // A handler may remove the button or add handlers: work on a copy, keep the button alive.
    Ref<ControlButton> keep(this);
    std::vector<Target> targets = m_targets;
    for (const Target& t : targets) {
        if (!(t.events & static_cast<unsigned>(event))) continue;
        if (t.handler) t.handler(this, event);
        if (t.target && t.action) (t.target->*t.action)(this, event);
    }
}

void ControlButton::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                       true);
}

bool ControlButton::isTouchInside(Touch* touch) const {
    // Tested in the button's own space, so the hit area follows its scale: a button 200 wide
    // accepts touches across 220 of its parent's units while zoomed to 1.1.
    Vec2 local = convertToNodeSpace(touch->getLocation());
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

bool ControlButton::touchBegan(Touch* touch) {
    if (m_tracking || !m_enabled || !isRunning() || !isTouchInside(touch)) return false;
    // Visibility is a flag on each node, so a hidden ancestor has to be looked for up the whole
    // parent chain.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    // State is set before the event goes out, so a TouchDown handler that disables the button
    // finds a highlight to undo.
    m_tracking = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    return true;
}

void ControlButton::touchMoved(Touch* touch) {
    if (!m_tracking || !m_enabled) return;
    // Tested afresh on each move: sliding off drops the highlight and sliding back restores it,
    // while the touch stays tracked.
    bool inside = isTouchInside(touch);
    setHighlighted(inside);
    sendActions(inside ? ControlEvent::DragInside : ControlEvent::DragOutside);
}

void ControlButton::touchEnded(Touch* touch) {
    if (!m_tracking) return;
    // Cleared before any handler runs, so one that removes the button leaves onExit nothing to
    // undo.
    m_tracking = false;
    setHighlighted(false);
    if (!m_enabled) return;
    // The highlight is already off here, so the lift is judged against the unzoomed bounds.
    sendActions(isTouchInside(touch) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void ControlButton::touchCancelled(Touch* touch) {
    if (!m_tracking) return;
    m_tracking = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

void ControlButton::onExit() {
    // Leaving the scene mid-touch restores the scale and look without sending an event; later
    // callbacks for that touch are ignored.
    if (m_tracking) {
        m_tracking = false;
        setHighlighted(false);
    }
    Layer::onExit();
}

}  // namespace engine
