#pragma once

#include <set>
#include <string>
#include <vector>

#include "GamePlayBackLayer.h"
#include "GamePlayCarrot.h"
#include "GamePlayCountDownLayer.h"
#include "GamePlayHoleMap.h"
#include "GamePlayItemDraw.h"
#include "GamePlayLoopingSounds.h"
#include "GamePlayPauseMenuLayer.h"
#include "GamePlayPlainItemLayer.h"
#include "GamePlayRoundTally.h"
#include "GamePlayRuleJudge.h"
#include "GamePlayStatusManger.h"
#include "GamePlayTime.h"
#include "GamePlayUILayer.h"
#include "engine/base/Ref.h"
#include "engine/input/TouchHandler.h"
#include "engine/scene/Layer.h"

// Forward declarations are enough here because these types appear only as pointers. A source file
// that calls their members must include their headers itself.
class GamePlayEffectLayer;
class GamePlayStatusView;
namespace engine {
class Scene;
class Sprite;
}  // namespace engine

/// Where a round stands; the driver's `game` query reports it.
enum class GamePlayRoundState { Made, Gift, CountDown, Running, Paused, Offer, TimingOut, Settled };

/// One round: builds the play screen, runs the 30-second clock from one scheduled tick,
/// routes touches to carrots, and conducts generation, scoring and items. The rules themselves
/// live in GamePlayRuleJudge, GamePlayRoundTally, GamePlayHoleMap and GamePlayItemDraw.
class GamePlayLayer : public engine::Layer,
                      public GamePlayUIDelegate,
                      public GamePlayCarrotDelegate,
                      public GamePlayCountDownDelegate,
                      public GamePlayPauseMenuDelegate,
                      public GamePlayStatusMangerDelegate,
                      public GamePlayBackLayerDelegate,
                      public GamePlayPlainItemLayerDelegate {
public:
    // Seconds on the clock at the start, used as the initial value of m_remainTime. It is a
    // starting value and not an upper bound: setRemainTime stores what it is given without
    // clamping, so the remaining time can exceed 30.
    static constexpr float kRoundTime = 30;
    // Seconds, also the initial value of m_generateTimer. At one tick per 1/60 s, 0.3 s is the
    // length of 18 ticks.
    static constexpr float kGenerateInterval = 0.3f;

    /// Autoreleased layer of a new round, paused until its count-down ends.
    static GamePlayLayer* layer();
    static GamePlayLayer* create() { return layer(); }
    bool init() override;
    // The pause menu and the item bar keep their delegate as a plain pointer that does not retain
    // this layer. A child that something else keeps alive must therefore not call back once this
    // destructor has run.
    ~GamePlayLayer() override;

    // The layer's own operations, in this order.
    virtual void onStart() override;
    virtual void onTimeOut() override;
    virtual void onPause() override;
    // The pause menu calls this from hideAnimatedEnd, when its fade-out is over and it is already
    // invisible. About 0.3 s thus pass between the tap on resume and this call, and the round has
    // to stay paused for that time.
    virtual void onResume() override;
    // Unlike onResume, this arrives straight from the button's handler with the pause menu still
    // on screen. The menu neither fades nor hides itself on this path, and the same holds for
    // onBackToTitle.
    virtual void onRestart() override;
    virtual void onBackToTitle() override;
    virtual void onCarrotMature(GamePlayCarrot* carrot) override;
    virtual void onCarrotDie(GamePlayCarrot* carrot) override;
    virtual void onCarrotPulledOut(GamePlayCarrot* carrot) override;
    virtual void onGamePlayStatusBeAdded(GamePlayStatusManger* manager, StatusEffectType type,
                                         GamePlayStatusData* status) override;
    virtual void onGamePlayStatusBeUpdated(GamePlayStatusManger* manager, StatusEffectType type,
                                           GamePlayStatusData* status) override;
    virtual void onGamePlayStatusBeDeleted(GamePlayStatusManger* manager, StatusEffectType type,
                                           GamePlayStatusData* status) override;
    // Two delegates share the name onUseItem, and the argument list tells them apart: this
    // overload takes the back layer and a point, the one with a single int comes from the item
    // bar.
    virtual void onUseItem(GamePlayBackLayer* backLayer, engine::Vec2 point) override;
    // The index is a row of the item table (4 or 5), not a button number. The bar calls this after
    // finding a held count above zero, and leaves the player's record unchanged, so lowering the
    // count is up to the receiver. The record must change before the bar's useItem is called,
    // since that call redraws from the record.
    virtual void onUseAddTimeItem(GamePlayPlainItemLayer* itemBar, int index) override;
    virtual void onUseItem(int index) override;

    void onEnterTransitionDidFinish() override;

    /// The round's tick, every 1/60 s once the count-down has ended.
    void gameSchedule(float dt);
    void pauseGame();
    void resumeGame();
    /// Clears every running status, then starts `statusTypeID`: one status at a time.
    void addStatusWithTypeID(engine::String* statusTypeID);
    void GameApplicationDidEnterBackground(engine::Object* object);
    void GameApplicationWillEnterForeground(engine::Object* object);
    void showBox0();
    // The handlers with a single engine::Object* sender have the shape that menu_selector binds to
    // a menu item. Changing the parameter list would stop them from being usable as menu actions.
    void box0Ok(engine::Object* sender);
    void box0Cancel(engine::Object* sender);
    void timeOfferOk(engine::Object* sender);
    void timeOfferCancel(engine::Object* sender);

    // Carrot generation.
    void generateCarrot(float dt);
    void generateCarrotWithSeedlingTypeID(engine::String* seedlingTypeID, int holeIndex);
    void generateCarrotCallFuncO(engine::Object* parameters);
    void generateCarrotPowerModelEnd();
    void clearCarrot(GamePlayCarrot* carrot);

    // Pull-out scoring.
    void carrotPulledOutDisplay(GamePlayCarrot* carrot, bool forcedMature, float delay);
    void carrotPulledOutAnimatedEnd(engine::Node* node);
    void carrotBottleAnimated(float delay);
    void carrotBottleStarEffect();
    void comboBox1Ok(engine::Object* sender);
    void comboBox1Cancel(engine::Object* sender);
    void comboBox2Ok(engine::Object* sender);
    void comboBox2Cancel(engine::Object* sender);

    // Item effects.
    /// The snail's item: an unlocked random item by weight, never a third time in a row while
    /// another can come; nullptr for none (autoreleased otherwise).
    engine::String* randomUseItemID();
    void clearUseRandomItemSprite(engine::Node* node);

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    GamePlayRoundState getRoundState() const { return m_state; }
    float getRemainTime() const { return m_remainTime; }
    /// Test and driver hook: sets the clock as a status or an offer would.
    void setRemainTime(float seconds) { m_remainTime = seconds; }
    int getTimeOfferCount() const { return m_timeOfferCount; }
    int getGenerateMode() const { return m_generateMode; }
    float getGenerateTimer() const { return m_generateTimer; }
    const GamePlayRoundTally& getTally() const { return m_tally; }
    // Hands out the live tally, so a caller's change takes effect in the running round at once. A
    // const layer picks the read-only overload instead.
    GamePlayRoundTally& getTally() { return m_tally; }
    const GamePlayRuleJudge& getRuleJudge() const { return m_judge; }
    GamePlayRuleJudge& getRuleJudge() { return m_judge; }
    // The hole map and the item draw have const access only, so outside code can inspect them but
    // has to go through the layer's own methods to change them.
    const GamePlayHoleMap& getField() const { return m_field; }
    const GamePlayItemDraw& getItemDraw() const { return m_itemDraw; }
    GamePlayCarrot* carrotAtHole(int hole) const;
    GamePlayTimeType getTimeType() const { return m_timeType; }
    // This and the following child getters lend a pointer without retaining it. The result is null
    // until the child has been built, and it must not be kept past the child's life in the tree.
    GamePlayUILayer* getUILayer() const { return m_uiLayer; }
    GamePlayEffectLayer* getEffectLayer() const { return m_effectLayer; }
    GamePlayPauseMenuLayer* getPauseMenuLayer() const { return m_pauseMenuLayer; }
    GamePlayCountDownLayer* getCountDownLayer() const { return m_countDownLayer; }
    GamePlayBackLayer* getBackLayer() const { return m_backLayer; }
    GamePlayPlainItemLayer* getItemBar() const { return m_itemBar; }
    GamePlayStatusManger* getStatusManager() const { return m_statusManager; }
    GamePlayStatusView* getStatusView() const { return m_statusView; }
    engine::Layer* getHoleFrontContainer() const { return m_holeFrontContainer; }
    engine::Sprite* getBottle() const { return m_bottle; }
    // Counts stored entries, not distinct carrots: two entries that refer to the same carrot would
    // count as two.
    std::size_t activeCarrotTouchCount() const { return m_activeTouches.size(); }
    /// The cards of the round gained for the first time, filled at time-out.
    engine::Dictionary* getFirstGainCards() const { return m_firstGainCards; }

    const char* className() const override { return "GamePlayLayer"; }
    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;

private:
    // Ties a touch handler to a carrot. Both are held through Ref, so a carrot that leaves the
    // tree in the middle of a touch stays a valid object until its entry is erased.
    struct CarrotTouch {
        engine::Ref<engine::TargetedTouchHandler> handler;
        engine::Ref<GamePlayCarrot> carrot;
    };

    void buildField();
    /// Moves the round to `state` and sets the controls' touch by it.
    void setRoundState(GamePlayRoundState state);
    void startCountDown();
    void showTimeOffer();
    void beginTimeOut();
    void settleRound();
    void pullAllCarrots(GamePlayCarrot* pulled);
    void startPowerModelRun();
    void showComboGift(int gift);
    void endComboGift();
    void playCarrotStageSound(int stage);
    void dropCarrotTouches(const GamePlayCarrot* carrot);
    std::vector<CarrotTouch>::iterator findCarrotTouch(const engine::Touch* touch);
    /// The round's music and looping sounds stand still under the pause menu.
    void holdSounds();
    void setClockBar();
    GamePlayRuleCounters ruleCounters(bool firedPower, bool addedTime) const;
    /// The power value of the first running status of `type`, or none.
    engine::String* statusPowerValue(StatusEffectType type) const;
    /// Ends the round's sounds once `began` says the change of screen out of it began.
    void leaveRound(bool began);
    void logMissingRow(const std::string& what);
    engine::Vec2 statusViewPosition() const;
    /// Where the pulled carrots drop into the bottle: 30 points right of its anchor, at its top.
    engine::Vec2 bottleMouth() const;

    GamePlayRoundState m_state = GamePlayRoundState::Made;
    float m_remainTime = kRoundTime;
    int m_timeOfferCount = 0;
    GamePlayLoopingSounds m_sounds;
    float m_snailTimer = 0;
    // Held through Ref because a plain pointer to an autoreleased string would dangle after the
    // pool is drained.
    engine::Ref<engine::String> m_mapTypeID;
    GamePlayTimeType m_timeType = GamePlayTimeTypeMorning;
    GamePlayDate m_today;
    int m_generateMode = 0;
    // Starts at the full interval of 0.3 s instead of zero.
    float m_generateTimer = kGenerateInterval;
    GamePlayRoundTally m_tally;
    GamePlayRuleJudge m_judge;
    GamePlayHoleMap m_field;
    GamePlayItemDraw m_itemDraw;
    // One entry per tracked touch, which lets several fingers be followed at once. Erasing an
    // entry releases its handler and its carrot.
    std::vector<CarrotTouch> m_activeTouches;
    engine::Ref<GamePlayStatusManger> m_statusManager;
    engine::Ref<engine::Dictionary> m_firstGainCards;
    // A set keeps each text once however often it is inserted, which lets a first report of a
    // missing row be told from a repeat during the same round.
    std::set<std::string> m_loggedMissingRows;
    // Children, held by the tree.
    GamePlayBackLayer* m_backLayer = nullptr;
    // Null until built. These pointers do not own their nodes, so removing a child from the tree
    // without clearing its pointer would leave the pointer dangling.
    engine::Layer* m_holeFrontContainer = nullptr;
    engine::Sprite* m_bottle = nullptr;
    GamePlayUILayer* m_uiLayer = nullptr;
    GamePlayEffectLayer* m_effectLayer = nullptr;
    GamePlayPauseMenuLayer* m_pauseMenuLayer = nullptr;
    GamePlayCountDownLayer* m_countDownLayer = nullptr;
    GamePlayPlainItemLayer* m_itemBar = nullptr;
    GamePlayStatusView* m_statusView = nullptr;
};
