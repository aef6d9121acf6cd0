#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GamePlayCarrot.h"
#include "GameTeachingFrameLayer.h"
#include "engine/base/Ref.h"

/// The basic tutorial's script: one hole, a first carrot to wait for and pull, four more
/// practice pulls judged by growth stage (too early, right, too late), then one time carrot
/// and one lucky-star carrot explained. It is the carrot's delegate and routes touches to it.
class GameTeachingLayer : public GameTeachingFrameLayer, public GamePlayCarrotDelegate {
public:
    /// Progress values past the practice.
    static constexpr unsigned kPracticeDone = 6;
    static constexpr unsigned kTimeCarrotLesson = 100;
    static constexpr unsigned kLuckyStarLesson = 200;

    /// Autoreleased layer, or nullptr when its labels cannot be made.
    static GameTeachingLayer* layer(bool playAfterwards);
    using Layer::init;
    bool init(bool playAfterwards);

    void startTeachingStep1();
    void startTeachingStep2();
    void startTeachingStep3();
    void startTeachingStep4();
    void startTeachingStep5();
    void startTeachingStep6();
    void startTeachingStep7();
    void startTeachingStep8();
    void startTeachingStep9();
    void startTeachingStep10();
    void startTeachingStep11();
    void startTeachingStep12();
    void startTeachingStep13();

    /// Replaces the carrot in the hole by a new one of `seedlingID` and lets it be born.
    void generateCarrotWithSeedlingTypeID(const char* seedlingID, bool stayMature);
    void clearCarrot();
    void carrotPulledOutAnimatedEnd(engine::Node* node);

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void onCarrotMature(GamePlayCarrot* carrot) override;
    void onCarrotDie(GamePlayCarrot* carrot) override;
    void onCarrotPulledOut(GamePlayCarrot* carrot) override;

    unsigned getProgress() const { return m_progress; }
    GamePlayCarrot* getCarrot() const { return m_carrot; }
    engine::Node* getCarrotLayer() const { return m_carrotLayer; }
    /// The gesture hint, or nullptr while none is shown.
    engine::Sprite* getFinger() const { return m_finger; }
    /// The judgments of the pulls so far, oldest first: "early", "right", "late", "time",
    /// "luckyStar".
    const std::vector<std::string>& getJudgments() const { return m_judgments; }

    const char* className() const override { return "GameTeachingLayer"; }

protected:
    void startTeaching() override { startTeachingStep1(); }
    void recordTeachingFinished() override;
    void writeTeachingState(engine::JsonWriter& json) const override;

private:
    void preloadCarrots();
    void showFinger();
    void removeFinger();
    void enableTouches(bool enabled);
    void forgetClaims(GamePlayCarrot* carrot);

    std::vector<std::pair<engine::Ref<GamePlayCarrot>, engine::Ref<engine::Touch>>> m_claims;
    engine::Layer* m_carrotLayer = nullptr;  // children, held by the tree
    GamePlayCarrot* m_carrot = nullptr;
    unsigned m_progress = 1;
    engine::Sprite* m_finger = nullptr;
    std::vector<std::string> m_judgments;
};
