/*
 * Puts a black layer over the window and claims touches on it. init() enables touch, and the layer
 * then blocks what lies beneath through two parts together: the swallow flag at registration and
 * touchBegan() returning true.
 */
#include "UIModal.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr int kModalPriority = -128;

}  // namespace

UIModal* UIModal::create(bool dimmed) {
    UIModal* modal = createAutoreleased<UIModal>(dimmed);
    ENGINE_ASSERT(modal, "UIModal::create initialize return false");
    return modal;
}

bool UIModal::init(bool dimmed) {
    // The cast is needed because brace initialisation rejects narrowing a non-constant int to 8
    // bits.
    Color4B color{0, 0, 0, static_cast<std::uint8_t>(dimmed ? 125 : 0)};
    if (!LayerColor::initWithColor(color)) return false;
    setTouchEnabled(true);
    return true;
}

void UIModal::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kModalPriority, true);
}

bool UIModal::touchBegan(Touch* touch) { return true; }
