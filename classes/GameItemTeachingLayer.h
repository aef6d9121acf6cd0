#pragma once

#include <string>
#include <vector>

#include "GamePlayItemDraw.h"
#include "GameTeachingFrameLayer.h"
#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

class GamePlayEffectLayer;
class GamePlayStatusView;

/// The item tutorial's script: a snail crosses the top of the field again and again until it
/// is touched; its hit draws a random item as play does and shows the item's effect (a status
/// badge or a diamond burst) before the items are explained.
class GameItemTeachingLayer : public GameTeachingFrameLayer {
public:
    /// Autoreleased layer, or nullptr when its labels or the snail cannot be made.
    static GameItemTeachingLayer* layer(bool playAfterwards);
    using Layer::init;
    bool init(bool playAfterwards);

    void startTeachingStep1();
    void startTeachingStep2();
    void startTeachingStep3();
    void startTeachingStep4();
    void startTeachingStep5();

    /// One crossing of the snail, right to left in 2 s; then the next.
    void snailWalk();
    /// The snail was touched.
    void useItem(engine::Object* sender);
    /// Grants a drawn item at `position` (a dictionary of the Floats "useItemPointX" and
    /// "useItemPointY").
    void useItemDelegate(engine::Object* position);
    /// The weighted draw among the unlocked random items, never one item three times running;
    /// "1001" when nothing can be drawn. Autoreleased or owned by the table.
    engine::String* randomUseItemID();
    void addStatusWithTypeID(engine::String* statusTypeID);
    void cleanStatus();
    void clearUseRandomItemSprite(engine::Node* node);

    void GameApplicationDidEnterBackground(engine::Object* object) override;
    void GameApplicationWillEnterForeground(engine::Object* object) override;

    bool touchBegan(engine::Touch* touch) override;

    void onExit() override;

    engine::MenuItem* getSnail() const { return m_snail; }
    engine::Sprite* getSnailTail() const { return m_snailTail; }
    engine::Sprite* getSnailHitEffect() const { return m_snailHitEffect; }
    GamePlayStatusView* getStatusView() const { return m_statusView; }
    GamePlayEffectLayer* getEffectLayer() const { return m_effectLayer; }
    engine::Sprite* getFinger() const { return m_finger; }
    bool isStatusRunning() const { return m_statusRunning; }
    unsigned getStatusSoundID() const { return m_statusSoundID; }
    /// The two most recent draws ("" before any).
    const std::string& getLastItemID() const { return m_itemDraw.getLastUsedItemTypeID(); }
    const std::string& getItemIDBeforeLast() const {
        return m_itemDraw.getPreviousUsedItemTypeID();
    }
    /// Diamonds the last diamond item showed (5, 10 or 688); 0 before any.
    unsigned getShownDiamondCount() const { return m_shownDiamondCount; }
    /// The status the snail granted, or "" before any.
    const std::string& getGrantedStatusID() const { return m_grantedStatusID; }

    const char* className() const override { return "GameItemTeachingLayer"; }

protected:
    void startTeaching() override { startTeachingStep1(); }
    void recordTeachingFinished() override;
    /// Stops the looping status sound and clears status running.
    void leaveTeaching() override;
    void writeTeachingState(engine::JsonWriter& json) const override;

private:
    unsigned m_statusSoundID = 0;
    bool m_statusRunning = false;
    // Children, held by the tree.
    engine::Sprite* m_finger = nullptr;
    engine::MenuItem* m_snail = nullptr;
    engine::Sprite* m_snailTail = nullptr;
    engine::Sprite* m_snailHitEffect = nullptr;
    GamePlayStatusView* m_statusView = nullptr;
    GamePlayEffectLayer* m_effectLayer = nullptr;
    GamePlayItemDraw m_itemDraw;
    unsigned m_shownDiamondCount = 0;
    std::string m_grantedStatusID;
};
