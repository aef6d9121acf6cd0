#pragma once

#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

/// Touch priority menus claim touches at; popups' modal layers use it too.
constexpr int kMenuHandlerPriority = -128;

/// A layer of menu items that takes touches one at a time at kMenuHandlerPriority, claims a
/// touch that lands on an enabled, visible item, swallows it, selects the item under the
/// finger while it moves, and activates the item the finger lifts on.
///
/// It covers the window and stands at its centre by default, so an item at (0, 0) is in the
/// middle of the screen.
class Menu : public Layer {
public:
    /// Autoreleased menu with no items.
    static Menu* create();
    /// Autoreleased menu of `items` (null entries are skipped).
    static Menu* create(std::initializer_list<MenuItem*> items);
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return create({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    /// A disabled menu claims no touches.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// A full-screen catcher (the dimmed mask under a popup): while enabled and visible it
    /// claims and swallows every touch, wherever it starts (outside its items and the design
    /// area too) and while another finger presses an item, so none reaches what lies beneath.
    /// Only the finger that went down on an item presses and activates it.
    void setCatchesEveryTouch(bool catches) { m_catchesEveryTouch = catches; }
    bool catchesEveryTouch() const { return m_catchesEveryTouch; }

    /// Stacks the items top to bottom around the menu's origin, `padding` points apart.
    void alignItemsVertically(float padding = 5);
    /// Lines the items up left to right around the origin.
    void alignItemsHorizontally(float padding = 5);

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    /// The item being pressed, or nullptr.
    MenuItem* getSelectedItem() const { return m_selected.get(); }
    const char* className() const override { return "Menu"; }

private:
    MenuItem* itemForTouch(Touch* touch) const;

    bool m_enabled = true;
    bool m_catchesEveryTouch = false;
    Ref<Touch> m_tracked;  // the finger pressing an item
    Ref<MenuItem> m_selected;
};

}  // namespace engine
