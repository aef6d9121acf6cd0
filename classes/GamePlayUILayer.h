#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
}  // namespace engine
class GamePlayTimeProgressBar;

/// Told when the HUD's pause button is tapped.
class GamePlayUIDelegate {
public:
    virtual ~GamePlayUIDelegate() = default;
    virtual void onPause() = 0;
};

/// The play HUD: pause button, time bar and score. It shows what its owner tells it and
/// reports the pause button.
class GamePlayUILayer : public engine::Layer {
public:
    /// Autoreleased HUD with score 0 and a full time bar.
    static GamePlayUILayer* layer();
    static GamePlayUILayer* create() { return layer(); }
    bool init() override;

    /// Not retained; none at creation.
    void setDelegate(GamePlayUIDelegate* delegate) { m_delegate = delegate; }
    GamePlayUIDelegate* getDelegate() const { return m_delegate; }

    void onPauseButtonDown(engine::Object* sender);
    /// Sets the layer's touch and enables or disables its pause button with it.
    void setTouchEnabled(bool enabled) override;
    void setGamePlayScore(unsigned score);
    void setGamePlayRemainTimePercentage(float percentage);
    void startAnimated();
    bool isInAddTimeAnimated() const;
    void startAddTimeAnimated(float target);

    /// Pauses the HUD together with its time bar.
    void pauseSchedulerAndActions() override;
    void resumeSchedulerAndActions() override;

    GamePlayTimeProgressBar* getTimeBar() const { return m_timeBar; }
    engine::Menu* getPauseMenu() const { return m_pauseMenu; }
    engine::MenuItemSprite* getPauseButton() const { return m_pauseButton; }
    engine::LabelBMFont* getScoreLabel() const { return m_scoreLabel; }

    const char* className() const override { return "GamePlayUILayer"; }
    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;

private:
    // Children, held by the tree; the label is none when its font is missing.
    engine::Menu* m_pauseMenu = nullptr;
    engine::MenuItemSprite* m_pauseButton = nullptr;
    GamePlayTimeProgressBar* m_timeBar = nullptr;
    engine::LabelBMFont* m_scoreLabel = nullptr;
    unsigned m_score = 0;
    GamePlayUIDelegate* m_delegate = nullptr;  // not owned
};
