/*
 * Handles two independent gestures over the gallery: dragging one tagged sibling node and counting
 * taps. m_dragFinger links the handlers: a touch that lands on the node claims it, moves follow
 * that finger alone, and an end or cancel frees it.
 */
#include "platform/gallery/GalleryTouchLayer.h"

#include "engine/input/Touch.h"
#include "engine/io/UserDefault.h"

using namespace engine;

namespace gallery {

namespace {

// A finger that lifts within this many points of where it went down has tapped.
constexpr float kTapSlop = 10;

}  // namespace

GalleryTouchLayer* GalleryTouchLayer::create() { return createAutoreleased<GalleryTouchLayer>(); }

bool GalleryTouchLayer::init() {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

Node* GalleryTouchLayer::draggable() const {
    return getParent() ? getParent()->getChildByTag(kDraggableTag) : nullptr;
}

// Returns true on a miss as well, since touchEnded counts taps anywhere. A second finger cannot
// take over a drag in progress.
bool GalleryTouchLayer::touchBegan(Touch* touch) {
    Node* node = draggable();
    if (m_dragFinger < 0 && node && node->getParent() &&
        node->boundingBox().containsPoint(
            node->getParent()->convertToNodeSpace(touch->getLocation()))) {
        m_dragFinger = touch->getId();
    }
    return true;
}

void GalleryTouchLayer::touchMoved(Touch* touch) {
    Node* node = draggable();
    if (touch->getId() != m_dragFinger || !node) return;
    node->setPosition(node->getPosition() + touch->getLocation() - touch->getPreviousLocation());
}

void GalleryTouchLayer::touchEnded(Touch* touch) {
    if (touch->getId() == m_dragFinger) m_dragFinger = -1;
    // The dragging finger counts too: down at (100, 100) and up at (106, 108) is exactly 10
    // points, a tap.
    if (touch->getLocation().distance(touch->getStartLocation()) <= kTapSlop) {
        UserDefault& store = UserDefault::getInstance();
        store.addToIntegerForKey(kTapCountKey, 1);
    }
}

void GalleryTouchLayer::touchCancelled(Touch* touch) {
    if (touch->getId() == m_dragFinger) m_dragFinger = -1;
}

}  // namespace gallery
