#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameTeachingFrameLayer.h"

class GamePlayTimeProgressBar;

namespace engine {
class Menu;
}

/// The time-item tutorial's script: a draining time bar and the add-time item's button; one
/// tap asked for, then a quick double tap (asked again after a tap that came too late).
class GameTimeTeachingLayer : public GameTeachingFrameLayer {
public:
    /// Points the bar loses per second (in steps of the time each drain tick is given) and
    /// gains per use.
    static constexpr float kDrainPerSecond = 6.7f;
    static constexpr float kFloorPercentage = 10;
    static constexpr float kAddPercentage = 13.333334f;

    /// Autoreleased layer, or nullptr when its labels cannot be made.
    static GameTimeTeachingLayer* layer(bool playAfterwards);
    using Layer::init;
    bool init(bool playAfterwards);

    void startTeachingStep1();
    void startTeachingStep2();
    void startTeachingStep3();
    void startTeachingStep4();
    void startTeachingStep5();
    void startTeachingStep6();

    /// The drain tick, every 0.01 s from step 1 on.
    void refreshTimeProgressBarPercentage(float dt);
    void onUseAddTimeItem(engine::Object* sender);
    void startUseAddTimeItemAnimated();
    void useAddTimeItemAnimatedEnd();
    /// Judges a double tap whose second tap did not come in time.
    void doubleTapFailed();

    void GameApplicationDidEnterBackground(engine::Object* object) override;
    void GameApplicationWillEnterForeground(engine::Object* object) override;

    float getPercentage() const { return m_percentage; }
    GamePlayTimeProgressBar* getTimeBar() const { return m_timeBar; }
    /// The add-time item's button and its menu, or nullptr without the item's row.
    engine::MenuItem* getItemButton() const { return m_itemButton; }
    engine::Menu* getItemMenu() const { return m_itemMenu; }
    engine::Sprite* getFinger() const { return m_finger; }
    engine::Sprite* getUseEffect() const { return m_useEffect; }
    bool isDoubleTapPhase() const { return m_doubleTapPhase; }
    bool isFirstTapPending() const { return m_firstTapPending; }
    /// The judgments of the taps so far, oldest first: "single", "double", "tooSlow".
    const std::vector<std::string>& getJudgments() const { return m_judgments; }

    const char* className() const override { return "GameTimeTeachingLayer"; }

protected:
    void startTeaching() override { startTeachingStep1(); }
    void recordTeachingFinished() override;
    void writeTeachingState(engine::JsonWriter& json) const override;

private:
    void setItemMenuEnabled(bool enabled);
    void showPulsingFinger(float halfBeat);
    void hideFinger();

    // Children, held by the tree.
    engine::Sprite* m_finger = nullptr;
    GamePlayTimeProgressBar* m_timeBar = nullptr;
    float m_percentage = 100;
    engine::MenuItem* m_itemButton = nullptr;
    engine::Menu* m_itemMenu = nullptr;
    engine::Sprite* m_useEffect = nullptr;
    bool m_doubleTapPhase = false;
    bool m_firstTapPending = false;
    std::int64_t m_firstTapTime = 0;
    std::vector<std::string> m_judgments;
};
