#pragma once

#include "GameAlbumLayer.h"
#include "GameLocalRankingLayer.h"
#include "GameOpenedPopup.h"
#include "GameTypes.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class LabelTTF;
class Menu;
class MenuItem;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace engine

/// The score screen's show: the cork is pulled off the bottle, the round's carrots fly out
/// while six counters tally (a first-collected card is shown large on the way), then the
/// buttons fly to their places and the rank reached is revealed.
class GameScoreLayer : public engine::Layer,
                       public GameLocalRankingLayerDelegate,
                       public GameAlbumLayerDelegate {
public:
    /// Tags of the pulse effect on a button and of the showcase's dark sheet.
    static constexpr int kPulseEffectTag = 5678;
    static constexpr int kDarkSheetTag = 1234;
    /// How far (design points) the cork must be dragged upward before it pops.
    static constexpr float kCorkPullDistance = 50;

    /// Autoreleased layer with every node made; the figures are all 0 until set.
    static GameScoreLayer* layer();
    bool init() override;

    void setRoundTotals(const GameRoundTotals& totals) { m_totals = totals; }
    const GameRoundTotals& getRoundTotals() const { return m_totals; }
    /// The carrot type IDs to fly (retained; the previous array is released).
    void setPullOutCarrotArray(engine::Array* carrots);
    /// The card type IDs first collected this round (retained); keys go as they are shown.
    void setFirstGainCardDictionary(engine::Dictionary* cards);
    engine::Array* getPullOutCarrotArray() const { return m_carrots; }
    engine::Dictionary* getFirstGainCardDictionary() const { return m_firstGainCards; }

    /// The screen has been uncovered: music, rank title, touches and the cork hints start.
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void homeButtonDown(engine::Object* sender);
    void retryButtonDown(engine::Object* sender);
    void shopButtonDown(engine::Object* sender);
    void rankingButtonDown(engine::Object* sender);
    /// Opens the card album over the suspended screen.
    void albumButtonDown(engine::Object* sender);
    /// The lottery wheel opened from its button was closed.
    void onCloseShopLayer(engine::Object* sender);
    void onCloseLocalRankingLayer(GameLocalRankingLayer* layer) override;
    /// The album closed: the screen resumes and its music starts again.
    void onCloseAlbumLayer(GameAlbumLayer* layer) override;

    void calculateScoreSchedule(float dt);
    void calculateScoreAnimated();
    void calculateScoreStarAnimated();
    void calculateScoreAnimatedEnd(engine::Node* node);
    void calculateScoreSpecialAnimated(engine::Node* node);
    void calculateScoreSpecialAnimatedEnd(engine::Node* node);
    void reorderCalculateCarrotTop(engine::Node* node);
    void reorderCalculateCarrot(engine::Node* node);
    void reorderCalculateStar(engine::Node* node);
    void setBottleState(bool stretched);
    void menuShowAnimated();
    void menuShowAnimatedEnd(engine::Node* node);
    void newRankSoundEffect();
    /// The popped cork has landed: the lottery wheel opens over the running tally.
    void showBox();

    /// 0 waiting for the cork, 1 tallying, 2 tally finished.
    int getPhase() const { return m_phase; }
    bool isPressing() const { return m_pressing; }
    bool isShowcaseRunning() const { return m_showcaseRunning; }
    unsigned getTallyIndex() const { return m_tallyIndex; }
    unsigned getFinalScore() const { return m_finalScore; }
    /// Counter k (0 … 5: seedlings, mature, withered, cards, combo, diamonds).
    engine::LabelBMFont* getCounter(int k) const { return m_counters[k]; }
    /// The number counter k shows.
    unsigned counterValue(int k) const;
    engine::Sprite* getBottle() const { return m_bottle; }
    engine::Sprite* getBottleFront() const { return m_bottleFront; }
    engine::Sprite* getBottleBack() const { return m_bottleBack; }
    engine::Sprite* getCork() const { return m_cork; }
    engine::Sprite* getCorkHint() const { return m_corkHint; }
    engine::Sprite* getBottleHint() const { return m_bottleHint; }
    engine::Sprite* getNewRankTip() const { return m_newRankTip; }
    engine::Sprite* getGroupEmblem() const { return m_groupEmblem; }
    engine::LabelTTF* getRankLabel() const { return m_rankLabel; }
    engine::Menu* getButtonMenu() const { return m_menu; }
    engine::MenuItemSprite* getHomeButton() const { return m_homeButton; }
    engine::MenuItemSprite* getRetryButton() const { return m_retryButton; }
    engine::MenuItemSprite* getShopButton() const { return m_shopButton; }
    engine::MenuItemSprite* getRankingButton() const { return m_rankingButton; }
    engine::MenuItemSprite* getAlbumButton() const { return m_albumButton; }
    /// Whether this layer is suspended under a popup opened from its buttons.
    bool isSuspended() const { return m_suspended; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameScoreLayer"; }

private:
    void suspend();
    void resume();
    void popCork(float dx, float dy);
    engine::Vec2 bottleMouth() const;
    engine::Sprite* makeFlyingCarrot(const engine::String* metaName);
    void throwOff(engine::Node* node, float duration, float baseThrow, float throwRange,
                  float baseHeight, float heightRange);
    void updateCounters(unsigned flown);
    void startShowcase(engine::Sprite* carrot);
    void addPulseEffect(engine::MenuItemSprite* button);
    /// Leaves by `go`, one of the road's changes of screen; stops the music when it began.
    void leaveBy(bool (*go)());

    GameRoundTotals m_totals;
    unsigned m_finalScore = 0;
    GameOpenedPopup<GameLocalRankingLayer> m_ranking;
    GameOpenedPopup<GameAlbumLayer> m_album;
    engine::Ref<engine::Array> m_carrots;
    engine::Ref<engine::Dictionary> m_firstGainCards;
    int m_phase = 0;
    bool m_pressing = false;
    bool m_showcaseRunning = false;
    bool m_suspended = false;
    unsigned m_tallyIndex = 0;
    float m_tallyTimer = 0.07f;
    engine::Vec2 m_dragStart;

    // Children, held by the tree.
    engine::LabelBMFont* m_counters[6] = {};
    engine::Sprite* m_rankPlate = nullptr;
    engine::LabelTTF* m_rankLabel = nullptr;
    engine::Sprite* m_groupEmblem = nullptr;
    engine::Sprite* m_bottle = nullptr;
    engine::Sprite* m_bottleBack = nullptr;
    engine::Sprite* m_bottleFront = nullptr;
    engine::Sprite* m_bottleFlash = nullptr;
    engine::Sprite* m_mouthFlash = nullptr;
    engine::Sprite* m_cork = nullptr;
    engine::Sprite* m_corkHint = nullptr;
    engine::Sprite* m_bottleHint = nullptr;
    engine::Menu* m_menu = nullptr;
    engine::MenuItemSprite* m_homeButton = nullptr;
    engine::MenuItemSprite* m_retryButton = nullptr;
    engine::MenuItemSprite* m_shopButton = nullptr;
    engine::MenuItemSprite* m_rankingButton = nullptr;
    engine::MenuItemSprite* m_albumButton = nullptr;
    engine::Sprite* m_newRankTip = nullptr;
};
