/*
 * Builds the play HUD and passes calls between the round's owner and the widgets. Values flow
 * inwards through the setters to the score label and time bar; the only thing that flows out is
 * the pause tap, through the delegate. The layer decides nothing about the round: it neither
 * pauses itself on a tap nor works out time or score.
 */
#include "GamePlayUILayer.h"

#include <string>

#include "GamePlayTimeProgressBar.h"
#include "GameSound.h"
#include "GameSprites.h"
#include "engine/automation/JsonWriter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

GamePlayUILayer* GamePlayUILayer::layer() { return createAutoreleased<GamePlayUILayer>(); }

bool GamePlayUILayer::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    const Size window = director->getWinSize();
    const Size visible = director->getVisibleSize();
    // Upper edge of a visible area centred in the window: with a window 960 high and 800 visible,
    // (800 + 960) / 2 = 880. The bar, icon and score hang from it.
    const float top = (visible.height + window.height) * 0.5f;

    m_pauseButton = gameButton("playui_pause_button.png", "playui_pause_button_selected.png", this,
                               menu_selector(GamePlayUILayer::onPauseButtonDown));
    m_pauseButton->setAnchorPoint(Vec2(0.5f, 1));
    m_pauseButton->setPosition(270, visible.height * 0.5f - 32);
    m_pauseMenu = Menu::create(m_pauseButton);
    addChild(m_pauseMenu);

    m_timeBar = GamePlayTimeProgressBar::layer();
    if (!m_timeBar) return false;
    m_timeBar->setProgressPosition(window.width * 0.5f, top - 50);
    addChild(m_timeBar);

    Sprite* icon = gameSprite("playui_score_icon.png");
    icon->setAnchorPoint(Vec2(0.5f, 0));
    icon->setPosition(45, top - 210);
    addChild(icon);

    m_scoreLabel = LabelBMFont::create("0", "score.fnt", 0, TextAlignment::Left);
    // The score is optional, unlike the time bar, whose absence fails init because later calls use
    // it unchecked.
    if (m_scoreLabel) {
        m_scoreLabel->setAnchorPoint(Vec2(0, 0));
        m_scoreLabel->setScale(0.8f);
        m_scoreLabel->setPosition(86, top - 202);
        addChild(m_scoreLabel);
    }
    return true;
}

void GamePlayUILayer::onPauseButtonDown(Object*) {
    GameSound::playEffect("close_pause_button_effect.mp3");
    if (m_delegate) m_delegate->onPause();
}

void GamePlayUILayer::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    // The check covers a call made before init has built the menu.
    if (m_pauseMenu) m_pauseMenu->setEnabled(enabled);
}

void GamePlayUILayer::setGamePlayScore(unsigned score) {
    // Kept apart from the label, so the driver state has the score even when the font is missing.
    m_score = score;
    if (m_scoreLabel) m_scoreLabel->setString(std::to_string(score));
}

// The owner must hold this back while isInAddTimeAnimated is true, or it would disturb the
// refill's steps.
void GamePlayUILayer::setGamePlayRemainTimePercentage(float percentage) {
    m_timeBar->setProgressPercentage(percentage);
}

void GamePlayUILayer::startAnimated() { m_timeBar->startAnimated(); }

bool GamePlayUILayer::isInAddTimeAnimated() const { return m_timeBar->isInAddTimeAnimated(); }

void GamePlayUILayer::startAddTimeAnimated(float target) {
    m_timeBar->startAddTimeAnimated(target);
}

void GamePlayUILayer::pauseSchedulerAndActions() {
    Layer::pauseSchedulerAndActions();
    // The bar runs its own actions, which pausing this layer's node alone does not reach.
    m_timeBar->pauseSchedulerAndActions();
}

void GamePlayUILayer::resumeSchedulerAndActions() {
    Layer::resumeSchedulerAndActions();
    m_timeBar->resumeSchedulerAndActions();
}

void GamePlayUILayer::writeDriverState(JsonWriter& json) const {
    json.key("score").value(static_cast<long long>(m_score));
    json.key("timePercentage").value(static_cast<double>(m_timeBar->getProgressPercentage()));
    json.key("inAddTimeAnimated").value(m_timeBar->isInAddTimeAnimated());
    json.key("pauseEnabled").value(m_pauseMenu->isEnabled());
}
