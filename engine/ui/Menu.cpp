/*
 * Runs a menu whose items react to one touch at a time. touchBegan picks the item under the finger
 * and remembers both; the later callbacks ignore any other touch, move the selection as the finger
 * slides, and activate the selected item on lifting. The tracked touch and the selected item are
 * cleared together when a touch ends, while a slide off the items clears just the selection. The
 * align methods lay the children out around the menu's origin.
 */
#include "engine/ui/Menu.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleasedBy<Menu>(&Menu::initWithItems, items);
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    Size size = Director::getInstance()->getWinSize();
    setPosition(size.width / 2, size.height / 2);
    int z = 0;
    // Null entries are skipped, so a list may contain them.
    for (MenuItem* item : items)
        if (item) addChild(item, z);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                       true);
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    // Topmost first: children are drawn in ascending order, so walk them backwards.
    const std::vector<Node*>& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(touch->getLocation());
        Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (!m_enabled || !isRunning()) return false;
    // A hidden ancestor hides the menu without changing its own flag, so the whole chain is
    // checked.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    // A second finger finds no item while one is tracked, and is then claimed or refused like a
    // touch that missed.
    MenuItem* item = m_tracked ? nullptr : itemForTouch(touch);
    if (!item) return m_catchesEveryTouch;
    m_selected = item;
    m_tracked = touch;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!m_tracked || touch != m_tracked.get()) return;
    MenuItem* item = itemForTouch(touch);
    // The selection may become null here while tracking goes on, so sliding back onto an item
    // selects it again.
    if (item == m_selected.get()) return;
    if (m_selected) m_selected->unselected();
    m_selected = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!m_tracked || touch != m_tracked.get()) return;
    // State is cleared before activate(), whose action may remove the item or leave the screen;
    // the local Ref holds the item meanwhile.
    m_tracked = nullptr;
    Ref<MenuItem> item = m_selected;
    m_selected = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (!m_tracked || touch != m_tracked.get()) return;
    m_tracked = nullptr;
    if (m_selected) m_selected->unselected();
    m_selected = nullptr;
}

void Menu::onExit() {
    // Leaving during a touch would otherwise keep the item selected and the touch tracked.
    if (m_tracked) touchCancelled(m_tracked.get());
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Lifting the finger must not activate an item that has been removed.
    if (child && child == m_selected.get()) {
        m_selected->unselected();
        m_selected = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one gap too many that the loop adds. Three items 40 high
    // with padding 10 total 140, so their centres are at 50, 0 and -50.
    float height = -padding;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    // Widths 60 and 100 with padding 20 total 180: x starts at -90 and the centres fall at -60 and
    // 40.
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
