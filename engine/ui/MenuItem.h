#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class MenuItem;

/// A member function that receives the item that was activated.
using MenuHandler = void (Object::*)(Object* sender);
#define menu_selector(method) static_cast<::engine::MenuHandler>(&method)

/// A touchable entry of a Menu: selected while a finger is on it, activated when the finger
/// lifts inside it. The target is not retained; it must outlive the item (a layer that owns
/// its menu does). The anchor is the centre.
class MenuItem : public Node {
public:
    /// Autoreleased item that calls `selector` on `target` (both may be null).
    static MenuItem* create(Object* target = nullptr, MenuHandler selector = nullptr);
    bool initWithTarget(Object* target, MenuHandler selector);

    void setTarget(Object* target, MenuHandler selector);
    void setCallback(std::function<void(MenuItem*)> callback);

    /// Runs the callback and the target's handler when enabled.
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// The item's rectangle in its parent's space.
    Rect rect() const { return boundingBox(); }

    const char* className() const override { return "MenuItem"; }

private:
    Object* m_target = nullptr;  // not retained
    MenuHandler m_selector = nullptr;
    std::function<void(MenuItem*)> m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

/// An item shown by up to three nodes: normal, selected (while pressed) and disabled. The
/// images become children; the content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Object* target = nullptr, MenuHandler selector = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Object* target,
                                  MenuHandler selector);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Object* target,
                        MenuHandler selector);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal.get(); }
    Node* getSelectedImage() const { return m_selectedImage.get(); }
    Node* getDisabledImage() const { return m_disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* className() const override { return "MenuItemSprite"; }

private:
    void replaceImage(Ref<Node>& slot, Node* image);
    void updateImages();

    Ref<Node> m_normal;
    Ref<Node> m_selectedImage;
    Ref<Node> m_disabled;
};

/// A MenuItemSprite made from image files ("" for an image that is not wanted).
class MenuItemImage : public MenuItemSprite {
public:
    /// Autoreleased item, or nullptr (logged) when the normal image is missing.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage = "", Object* target = nullptr,
                                 MenuHandler selector = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Object* target, MenuHandler selector);
    const char* className() const override { return "MenuItemImage"; }
};

/// Cycles through sub-items on each activation, then calls its handler; only the current
/// sub-item shows. The content size is the first sub-item's.
class MenuItemToggle : public MenuItem {
public:
    /// Autoreleased toggle of `items` (retained), starting at index 0.
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Object* target = nullptr,
                                  MenuHandler selector = nullptr);
    bool initWithItems(const std::vector<MenuItem*>& items, Object* target, MenuHandler selector);

    void addSubItem(MenuItem* item);
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_index; }
    MenuItem* selectedItem() const;
    std::size_t subItemCount() const { return m_items.size(); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* className() const override { return "MenuItemToggle"; }

private:
    std::vector<Ref<MenuItem>> m_items;
    unsigned m_index = 0;
};

}  // namespace engine
