#pragma once

#include "LotteryItem.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Layer.h"

#include <vector>

namespace engine {
class Scene;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

/// The built-in prize table of the lottery: slots 0–7 belong to wheel 0 (the upper one),
/// 8–15 to wheel 1; slot k of a wheel is its k-th place clockwise from where the highlight
/// starts.
struct LotteryItemInfo {
    LOTTERYITEMTYPE type;
    int itemSelector;
    int count;
};
extern const LotteryItemInfo LotteryItemsInfo[16];
/// Percent weight of each slot; each wheel's eight sum to 100.
extern const int ItemsRand[16];
/// Slot centres in design points.
extern const engine::Vec2 ItemsPosition[16];

/// The lottery popup: two independent prize wheels, each with eight slots and a spin button.
/// A spin draws its prize at once, runs the highlight round the wheel fast and then slower
/// until it stops on the drawn slot, grants the prize and blinks the slot.
class GameLotteryLayer : public engine::Layer {
public:
    static constexpr int kSlotsPerWheel = 8;
    static constexpr float kFirstStepInterval = 0.5f;
    static constexpr float kStepChange = 0.03f;
    static constexpr float kStopInterval = 0.3f;

    /// Autoreleased popup; with `isModal` a dimmed modal layer lies under it.
    static GameLotteryLayer* layer(bool isModal);
    bool init(bool isModal);
    using Layer::init;

    /// Adds the popup to the running scene with the pop-in.
    void show();
    /// As show(), inside `parent` (a scene the driver starts, before it runs).
    void showIn(engine::Node* parent);
    /// Stores what menuClose calls (on `target`, with this popup); target is not retained.
    void setCancelEvent(engine::Object* target, engine::CallFuncOSelector selector);

    void menuClose(engine::Object* sender);
    void menuLottery0(engine::Object* sender);
    void menuLottery1(engine::Object* sender);
    void initData0();
    void initData1();
    void update0(float dt);
    void update1(float dt);
    void flashFinish0();
    void flashFinish1();

    /// A weighted draw of a slot 0 … 7 of `wheel` from the game's random source.
    static int randIndex(int wheel);
    /// The slot a percent value `a` in [0, 100) falls on (a slot takes values up to and
    /// including its upper bound); 0 when none does.
    static int slotForDraw(int wheel, double a);

    enum class WheelState { Idle, Spinning, Blinking };
    WheelState getWheelState(int wheel) const { return m_wheels[wheel].state; }
    int getHighlightIndex(int wheel) const { return m_wheels[wheel].highlightIndex; }
    int getTarget(int wheel) const { return m_wheels[wheel].target; }
    float getStepInterval(int wheel) const { return m_wheels[wheel].stepInterval; }
    bool isSlowing(int wheel) const { return m_wheels[wheel].slowing; }
    /// The slot the last finished spin of `wheel` stopped on; -1 before any.
    int getLastSlot(int wheel) const { return m_wheels[wheel].lastSlot; }
    LotteryItem* getSlot(int wheel, int k) const { return m_wheels[wheel].slots[k]; }
    engine::Sprite* getHighlight(int wheel) const { return m_wheels[wheel].highlight; }
    engine::Menu* getSpinMenu(int wheel) const { return m_wheels[wheel].menu; }
    engine::MenuItemSprite* getSpinButton(int wheel) const { return m_wheels[wheel].button; }
    engine::Menu* getCloseMenu() const { return m_closeMenu; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameLotteryLayer"; }

private:
    struct Wheel {
        std::vector<engine::Ref<LotteryItem>> slots;
        engine::Menu* menu = nullptr;              // a child, held by the tree
        engine::MenuItemSprite* button = nullptr;  // held by its menu
        engine::Sprite* highlight = nullptr;       // a child, held by the tree
        int highlightIndex = 0;
        int target = 0;
        float stepTimer = 0;
        float stepInterval = kFirstStepInterval;
        int direction = -1;
        bool slowing = false;
        int lastSlot = -1;
        WheelState state = WheelState::Idle;
    };
    void initData(int wheel);
    void startSpin(int wheel);
    void stepWheel(int wheel, float dt);
    void flashFinish(int wheel);

    Wheel m_wheels[2];
    engine::Menu* m_closeMenu = nullptr;
    engine::Object* m_cancelTarget = nullptr;  // not retained
    engine::CallFuncOSelector m_cancelSelector = nullptr;
};
