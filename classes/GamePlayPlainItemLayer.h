#pragma once

#include <cstdint>

#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine
class GamePlayPlainItemLayer;

/// Told which item the player wants to use.
class GamePlayPlainItemLayerDelegate {
public:
    virtual ~GamePlayPlainItemLayerDelegate() = default;
    /// Use the item at that index of the item table.
    virtual void onUseItem(int itemIndex) = 0;
    /// Use the add-time item "2001", which stands at that index.
    virtual void onUseAddTimeItem(GamePlayPlainItemLayer* bar, int itemIndex) = 0;
};

/// The item bar at the bottom of the play screen: the items at indexes 4 and 5 of the item
/// table, each with the count the player holds, and the count of add-time items the round can
/// still use. The bar changes no count itself; its delegate does and calls useItem.
class GamePlayPlainItemLayer : public engine::Layer {
public:
    static constexpr int kFirstItemIndex = 4;
    static constexpr int kButtonCount = 2;
    static constexpr std::uint32_t kMaxAddTimeUsefulCount = 99;
    /// The add-time item's ID in the item table and the player record.
    static constexpr const char* kAddTimeItemID = "2001";

    /// Autoreleased bar showing the record's counts.
    static GamePlayPlainItemLayer* layer();
    static GamePlayPlainItemLayer* create() { return layer(); }
    bool init() override;
    ~GamePlayPlainItemLayer() override;

    /// Not retained; none at creation.
    void setDelegate(GamePlayPlainItemLayerDelegate* delegate) { m_delegate = delegate; }
    GamePlayPlainItemLayerDelegate* getDelegate() const { return m_delegate; }

    /// Shows each button's count from the record, on the disabled badge when it is 0.
    void refreshItemsCount();
    /// The owner used the item at `itemIndex`: redraws the counts.
    void useItem(int itemIndex);
    std::uint32_t getAddTimeItemUsefulCount() const { return m_addTimeUsefulCount; }
    /// Lowers the add-time useful count by one (not below 0).
    void useAddTimeItem();
    // The bar has no button of its own for the add-time item: these accept and do nothing.
    void refreshAddTimeItemCount() {}
    void startUseAddTimeItemAnimated() {}
    void useAddTimeItemAnimatedEnd() {}

    /// Sets the touch of the bar and of its menu.
    void setTouchEnabled(bool enabled) override;
    /// A button was tapped.
    void onUseItem(engine::Object* sender);

    /// Pausing also turns touch off. Resuming leaves it off: entering the scene resumes the
    /// bar too, and only its owner knows whether the round runs (it turns touch on then).
    void pauseSchedulerAndActions() override;

    engine::Menu* getMenu() const { return m_menu; }
    engine::MenuItemSprite* getButton(int k) const { return m_buttons[k]; }
    engine::Sprite* getBadge(int k) const { return m_badges[k]; }
    engine::LabelBMFont* getCountLabel(int k) const { return m_labels[k]; }

    const char* className() const override { return "GamePlayPlainItemLayer"; }
    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;

private:
    void itemCountDidChange(engine::Object* object);

    std::uint32_t m_addTimeUsefulCount = 0;
    // Children, held by the tree; a label is none when its font is missing.
    engine::Menu* m_menu = nullptr;
    engine::MenuItemSprite* m_buttons[kButtonCount] = {};
    engine::Sprite* m_badges[kButtonCount] = {};
    engine::LabelBMFont* m_labels[kButtonCount] = {};
    GamePlayPlainItemLayerDelegate* m_delegate = nullptr;  // not owned
};
