/*
 * Implements the entries a menu selects and activates: a plain one that calls back, one that swaps
 * images, and one that steps through sub-items. The menu drives them through selected, unselected
 * and activate. The derived overrides of selected, unselected and setEnabled call the base first,
 * because it stores the flags, and then refresh their images or pass the change to sub-items.
 * Attached nodes are held in Ref members as well as being children, so they survive being
 * detached.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

MenuItem* MenuItem::create(Object* target, MenuHandler selector) {
    return createAutoreleasedBy<MenuItem>(&MenuItem::initWithTarget, target, selector);
}

bool MenuItem::initWithTarget(Object* target, MenuHandler selector) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTarget(target, selector);
    return true;
}

void MenuItem::setTarget(Object* target, MenuHandler selector) {
    m_target = target;
    m_selector = selector;
}

void MenuItem::setCallback(std::function<void(MenuItem*)> callback) {
    m_callback = std::move(callback);
}

void MenuItem::activate() {
    if (!m_enabled) return;
    // The handler may remove this item or its menu: keep it alive until both calls are done.
    Ref<MenuItem> keep(this);
    // The callback and the target's handler are independent: when both are set both run, the
    // callback first.
    if (m_callback) m_callback(this);
    if (m_target && m_selector) (m_target->*m_selector)(this);
}

// -- MenuItemSprite ----------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Object* target,
                                       MenuHandler selector) {
    return createAutoreleasedBy<MenuItemSprite>(&MenuItemSprite::initWithImages, normal, selected,
                                                disabled, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Object* target,
                                       MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Object* target,
                                    MenuHandler selector) {
    // The normal image is required because it gives the item its content size and is the fallback
    // in updateImages; the other two may be null.
    if (!normal) {
        ENGINE_LOG_ERROR("menu item: no normal image");
        return false;
    }
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Ref<Node>& slot, Node* image) {
    // Setting the image already in the slot must leave it attached, as going on would remove it
    // with cleanup and add it again.
    if (slot.get() == image) return;
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParent(false);
        // Bottom-left anchors at the origin make the normal image fill the item's content
        // rectangle. An image of another size shares that corner, not the centre.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image);
    // Menu::itemForTouch tests against the content size, so this also sets the touchable area. A
    // null image leaves the previous size in place.
    if (image) setContentSize(image->getContentSize());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image);
    updateImages();
}

// A disabled item without a disabled image shows the normal one, even if it is still marked
// selected. The selected image needs the item to be both enabled and selected.
void MenuItemSprite::updateImages() {
    Node* shown = m_normal.get();
    if (!isEnabled() && m_disabled)
        shown = m_disabled.get();
    else if (isEnabled() && isSelected() && m_selectedImage)
        shown = m_selectedImage.get();
    for (Node* image : {m_normal.get(), m_selectedImage.get(), m_disabled.get()})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// -- MenuItemImage -----------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, Object* target,
                                     MenuHandler selector) {
    Sprite* normal = Sprite::create(normalImage);
    // Stops before the other images are loaded, since initWithImages would refuse a null normal
    // image anyway.
    if (!normal) return nullptr;
    // An image that is not wanted stays null, and updateImages then shows the normal one in that
    // state.
    Sprite* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    Sprite* disabled = disabledImage.empty() ? nullptr : Sprite::create(disabledImage);
    return createAutoreleasedBy<MenuItemImage>(&MenuItemImage::initWithImages, normal, selected,
                                               disabled, target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Object* target,
                                     MenuHandler selector) {
    return create(normalImage, selectedImage, "", target, selector);
}

// -- MenuItemToggle ----------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Object* target,
                                       MenuHandler selector) {
    return createAutoreleasedBy<MenuItemToggle>(&MenuItemToggle::initWithItems, items, target,
                                                selector);
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, Object* target,
                                   MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    for (MenuItem* item : items) addSubItem(item);
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    m_items.emplace_back(item);
    // The size must be set before setSelectedIndex, which centres the sub-item within it.
    if (m_items.size() == 1) setContentSize(item->getContentSize());
    // Reapplies the current index: this attaches the first sub-item, while later ones stay
    // detached until their turn comes.
    setSelectedIndex(m_index);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return m_index < m_items.size() ? m_items[m_index].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (m_items.empty()) return;
    // An index past the end wraps to the first sub-item instead of being refused.
    if (index >= m_items.size()) index = 0;
    // Done before m_index changes, because selectedItem reads it. The parent check covers the
    // first call, when nothing is attached yet. Detaching without cleanup leaves the sub-item
    // ready to be shown again, and m_items keeps it alive.
    if (MenuItem* old = selectedItem(); old && old->getParent() == this) removeChild(old, false);
    m_index = index;
    MenuItem* item = m_items[index].get();
    Size size = getContentSize();
    // Centred on the toggle's size, which comes from the first sub-item: with 100 x 40, each one
    // is placed at (50, 20).
    item->setPosition(size.width / 2, size.height / 2);
    addChild(item);
}

void MenuItemToggle::activate() {
    if (!isEnabled() || m_items.empty()) return;
    // Advances before the handler runs, so the handler reads the new index. With three sub-items,
    // index 2 goes to 3 % 3 = 0. The sub-items' own handlers are not called.
    setSelectedIndex((m_index + 1) % static_cast<unsigned>(m_items.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // The menu looks only at its direct children, so the toggle has to pass the pressed look on to
    // the sub-item it shows.
    if (MenuItem* item = selectedItem()) item->selected();
}

// Reaches only the sub-item showing now, so it has to come before activate moves the index, as
// Menu::touchEnded does; otherwise the old sub-item would stay marked selected.
void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Covers the detached sub-items too, so one that is cycled in later already has the right
    // look.
    for (auto& item : m_items) item->setEnabled(enabled);
}

}  // namespace engine
