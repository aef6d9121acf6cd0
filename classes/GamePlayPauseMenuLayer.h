#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

/// Told what the pause menu's buttons asked for.
class GamePlayPauseMenuDelegate {
public:
    virtual ~GamePlayPauseMenuDelegate() = default;
    /// The menu has closed after resume was tapped.
    virtual void onResume() = 0;
    virtual void onRestart() = 0;
    virtual void onBackToTitle() = 0;
};

/// The pause menu: a dimmed full-screen mask that swallows every touch, and a panel with
/// resume, restart and home buttons.
class GamePlayPauseMenuLayer : public engine::Layer {
public:
    /// Autoreleased menu; the owner hides it at once.
    static GamePlayPauseMenuLayer* layer();
    static GamePlayPauseMenuLayer* create() { return layer(); }
    bool init() override;

    /// Not retained; none at creation.
    void setDelegate(GamePlayPauseMenuDelegate* delegate) { m_delegate = delegate; }
    GamePlayPauseMenuDelegate* getDelegate() const { return m_delegate; }

    /// Shows the menu, fading its parts in over 0.3 s.
    void showAnimated();
    void showWithOutAnimated();
    /// Fades the parts out over 0.3 s, then hideAnimatedEnd.
    void hideAnimated();
    /// Hides the layer, then tells the delegate onResume.
    void hideAnimatedEnd();

    void resumeButtonDown(engine::Object* sender);
    void restartButtonDown(engine::Object* sender);
    void backToTitleButtonDown(engine::Object* sender);
    /// The dimmed mask's action: nothing (it is there to swallow touches).
    void maskTouchDown(engine::Object* sender);

    engine::MenuItemSprite* getMask() const { return m_mask; }
    engine::Sprite* getPanel() const { return m_panel; }
    engine::Menu* getButtonMenu() const { return m_buttonMenu; }
    engine::MenuItemSprite* getResumeButton() const { return m_resume; }
    engine::MenuItemSprite* getRestartButton() const { return m_restart; }
    engine::MenuItemSprite* getHomeButton() const { return m_home; }
    /// True from hideAnimated until hideAnimatedEnd.
    bool isHiding() const { return m_hiding; }

    const char* className() const override { return "GamePlayPauseMenuLayer"; }
    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;

private:
    void show(float duration);

    // Children, held by the tree.
    engine::MenuItemSprite* m_mask = nullptr;
    engine::Sprite* m_panel = nullptr;
    engine::Sprite* m_back = nullptr;
    engine::Menu* m_buttonMenu = nullptr;
    engine::MenuItemSprite* m_resume = nullptr;
    engine::MenuItemSprite* m_restart = nullptr;
    engine::MenuItemSprite* m_home = nullptr;
    bool m_hiding = false;
    GamePlayPauseMenuDelegate* m_delegate = nullptr;  // not owned
};
