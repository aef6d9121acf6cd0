/*
 * Runs a five-step lesson in which the player hits a walking snail and sees a random item take
 * effect. Timers carry the script from step to step except in step 3, which lasts until a touch
 * lands on the snail. That touch goes through useItem, a short fade and useItemDelegate, which
 * draws the item, shows its status or diamonds and starts step 4. The snail's selected state marks
 * it as already hit, and the status sound ID and running flag tie the looping sound and paused
 * music to the status badge.
 */
#include "GameItemTeachingLayer.h"

#include <cmath>
#include <cstdio>

#include "GameFrameAnimation.h"
#include "GamePlayEffectLayer.h"
#include "GamePlayStatusView.h"
#include "GameRandom.h"
#include "GameSound.h"
#include "GameSprites.h"
#include "ItemTypeManager.h"
#include "StatusTypeManager.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/system/RandomSource.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

constexpr float kSnailY = 760;
const Vec2 kStatusViewPosition(75, 960);
// Both points share x = 370, so the finger glides straight up by 130, from 720 to 850, towards the
// snail's path at y = 760.
const Vec2 kFingerStart(370, 720);
const Vec2 kFingerEnd(370, 850);
const std::vector<std::string> kSnailLines = {"游戏过程中会有蜗牛从屏幕上方跑过",
                                              "在哇牛消失前碰触他"};
const std::vector<std::string> kItemLines = {"击破蜗牛会获得随机道具", "不同的道具有不同的效果",
                                             "游戏中还有更多惊喜等着你去发现", "加油吧"};

}  // namespace

GameItemTeachingLayer* GameItemTeachingLayer::layer(bool playAfterwards) {
    return createAutoreleased<GameItemTeachingLayer>(playAfterwards);
}

bool GameItemTeachingLayer::init(bool playAfterwards) {
    if (!initFrame(playAfterwards, "item_teaching_back.png")) return false;
    m_statusSoundID = 0;
    m_statusRunning = false;
    Size window = Director::getInstance()->getWinSize();

    // The snail is a menu item added straight to this layer, not to a menu, so touchBegan does the
    // hit test and activates it; useItem is the callback that then runs.
    m_snail = MenuItemImage::create("play_item_snail_normal.png", "play_item_snail_down.png", this,
                                    menu_selector(GameItemTeachingLayer::useItem));
    if (!m_snail) return false;
    Size snail = m_snail->getContentSize();
    // Half a width past the right edge keeps the snail out of sight until step 3 starts its walk.
    m_snail->setPosition(window.width + snail.width * 0.5f, kSnailY);
    addChild(m_snail, 50);

    Sprite* logo = gameSprite("play_item_snail_logo_1.png");
    logo->setPosition(118, 80);
    logo->runAction(RepeatForever::create(Animate::create(
        frameAnimation("play_item_snail_logo_%d.png", 2, logo->getContentSize(), 0.2f))));
    m_snail->addChild(logo);

    m_snailTail = gameSprite("play_item_snail_tailing.png");
    // The left-middle anchor lets the tail shrink towards the snail's body when useItem scales its
    // x to 0.
    m_snailTail->setAnchorPoint(Vec2(0, 0.5f));
    m_snailTail->setPosition(100, 80);
    m_snail->addChild(m_snailTail, -1);

    m_snailHitEffect = gameSprite("play_item_snail_effect_1.png");
    m_snailHitEffect->setPosition(snail.width * 0.5f, snail.height * 0.5f + 50);
    // The hit effect stays attached but transparent; useItem makes it opaque for one run of its
    // frames.
    m_snailHitEffect->setOpacity(0);
    m_snail->addChild(m_snailHitEffect);

    m_statusView = GamePlayStatusView::statusView();
    m_statusView->setPosition(kStatusViewPosition);
    addChild(m_statusView, 7);

    m_effectLayer = GamePlayEffectLayer::layer();
    if (m_effectLayer) addChild(m_effectLayer, 200);

    m_finger = gameSprite("score_finger.png");
    m_finger->setPosition(0, 0);
    m_finger->setOpacity(0);
    m_finger->setVisible(false);
    addChild(m_finger, 200);

    // Each text is prepared with the same flag that its step later passes to
    // refreshTeachingInfoWithArray. A changed line or flag has to change in both places, which
    // matters most for the "Good！" literal that is written out twice.
    prepareTeachingInfo(kSnailLines, true);
    prepareTeachingInfo(kItemLines, true);
    prepareTeachingInfo({"Good！"}, false);
    addTeachingButtons({"to_teaching_button_normal.png", Vec2(172, 202), Teaching::Basic, -1},
                       {"to_time_teaching_button_normal.png", Vec2(472, 214), Teaching::Time, 9});

    return true;
}

void GameItemTeachingLayer::onExit() {
    // The walk renews itself through an action on the snail that calls back into this layer, so it
    // is stopped here before the base class leaves. The pointer is null until init has made the
    // snail.
    if (m_snail) m_snail->stopAllActions();
    GameTeachingFrameLayer::onExit();
}

// -- The script ------------------------------------------------------------------------------

void GameItemTeachingLayer::startTeachingStep1() {
    setTeachingStep(1);
    startTeachingStep2();
}

void GameItemTeachingLayer::startTeachingStep2() {
    setTeachingStep(2);
    refreshTeachingInfoWithArray(kSnailLines, true);
    runAfter(5, [this] { startTeachingStep3(); });
}

// No timer is started here: the snail keeps crossing until a hit brings useItemDelegate, and that
// starts step 4.
void GameItemTeachingLayer::startTeachingStep3() {
    setTeachingStep(3);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    snailWalk();
    // Clearing earlier actions keeps two finger loops from running on the same sprite if the step
    // is started again.
    m_finger->stopAllActions();
    m_finger->setPosition(kFingerStart);
    m_finger->setScale(1);
    m_finger->setOpacity(0);
    m_finger->setVisible(true);
    // One round takes 0.45 + 1.5 + 0.062 = 2.012 s, close to the snail's 2 s crossing. Each glide
    // leaves the finger transparent at its end point, so the callback puts it back at the start
    // and makes it opaque before the next one.
    m_finger->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.45f), CallFuncN::create([](Node* finger) {
                              finger->setPosition(kFingerStart);
                              finger->setOpacity(255);
                          }),
                          Spawn::create({MoveTo::create(1.5f, kFingerEnd), FadeOut::create(1.5f)}),
                          DelayTime::create(0.062f)})));
}

void GameItemTeachingLayer::startTeachingStep4() {
    setTeachingStep(4);
    m_finger->stopAllActions();
    m_finger->setVisible(false);
    refreshTeachingInfoWithArray({"Good！"}, false);
    refreshTeachingInfoWithArray(kItemLines, true);
    runAfter(12, [this] { startTeachingStep5(); });
}

void GameItemTeachingLayer::startTeachingStep5() {
    setTeachingStep(5);
    leadOnAfterTeaching();
}

void GameItemTeachingLayer::recordTeachingFinished() {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    // The check keeps a repeated run of the tutorial from recording its completion again.
    if (!record->isItemTeachingFinished()) record->finishItemTeaching();
}

void GameItemTeachingLayer::leaveTeaching() {
    GameSound::stopEffect(m_statusSoundID);
    m_statusSoundID = 0;
    m_statusRunning = false;
}

// -- The snail -------------------------------------------------------------------------------

void GameItemTeachingLayer::snailWalk() {
    GameSound::playEffect("snail_effect.mp3");
    setTouchEnabled(true);
    m_snailTail->setScaleX(1);
    m_snail->unselected();
    m_snail->setOpacity(255);
    const float halfWidth = m_snail->getContentSize().width * 0.5f;
    const float y = m_snail->getPositionY();
    m_snail->setPosition(Director::getInstance()->getWinSize().width + halfWidth, y);
    // The walk ends 200 further left than the body alone needs, which gives the tail on its right
    // room to leave too. A snail 100 wide starts 50 past the right edge and ends at x = -250.
    m_snail->runAction(Sequence::create(MoveTo::create(2, Vec2(-halfWidth - 200, y)),
                                        CallFunc::create([this] { snailWalk(); })));
}

bool GameItemTeachingLayer::touchBegan(Touch* touch) {
    // The snail's current bounding box is tested, so the target moves with the walk; a touch
    // elsewhere is not claimed.
    if (!m_snail->boundingBox().containsPoint(touch->getLocation())) return false;
    m_snail->activate();
    return true;
}

void GameItemTeachingLayer::useItem(Object*) {
    // Touch goes off first and the selected state is checked next, so one crossing yields one item
    // even if the callback runs twice. Only snailWalk clears that state again.
    setTouchEnabled(false);
    if (m_snail->isSelected()) return;
    // The hit point is saved now because the item is granted 0.5 s later, after the snail has
    // faded; it is where the icon or the diamonds start.
    const Vec2 position = m_snail->getPosition();
    // This also drops the queued call to snailWalk, so no new crossing begins after a hit.
    m_snail->stopAllActions();
    m_snail->selected();
    m_snailTail->runAction(ScaleTo::create(0.2f, 0, 1));

    m_snailHitEffect->stopAllActions();
    m_snailHitEffect->setOpacity(255);
    m_snailHitEffect->runAction(
        Sequence::create(Animate::create(frameAnimation("play_item_snail_effect_%d.png", 9,
                                                        m_snailHitEffect->getContentSize(), 0.08f)),
                         FadeTo::create(0, 0)));
    GameSound::playEffect("snail_touch_effect.mp3");

    // The keys and the Float type must match what useItemDelegate reads; a coordinate it can't
    // find keeps its default.
    Dictionary* point = Dictionary::create();
    point->setObject(Float::create(position.x), "useItemPointX");
    point->setObject(Float::create(position.y), "useItemPointY");
    // The 0.4 s delay leaves the pressed snail and its hit effect in view before the fade; the
    // item follows at 0.5 s.
    m_snail->runAction(Sequence::create(
        {DelayTime::create(0.4f), FadeOut::create(0.1f),
         CallFuncO::create([this](Object* object) { useItemDelegate(object); }, point),
         DelayTime::create(0.2f)}));
}

// -- The item --------------------------------------------------------------------------------

void GameItemTeachingLayer::useItemDelegate(Object* positionObject) {
    Vec2 position;
    if (auto* point = dynamic_cast<Dictionary*>(positionObject)) {
        if (auto* x = point->valueForKey<Float>("useItemPointX")) position.x = x->getValue();
        if (auto* y = point->valueForKey<Float>("useItemPointY")) position.y = y->getValue();
    }
    // The Ref holds the drawn ID through the lookups and the final recordUse.
    Ref<String> itemID(randomUseItemID());
    ItemTypeData* item = ItemTypeManager::sharedItemTypeManager()->randomItemTypeDataByID(itemID);
    if (item) {
        if (item->getItemFunctionType() == ItemFunctionTypeStatus) {
            std::uint32_t level =
                UserDataManager::sharedUserDataManager()->itemLevelWithItemTypeID(itemID.get());
            // An item with no stored level is shown with the data of level 1.
            if (level == 0) level = 1;
            ItemLevelData* levelRow = item->getItemLevelDataForLevel(level);
            if (levelRow) {
                Sprite* icon = item->getIconImage()
                                   ? Sprite::create(item->getIconImage()->getString())
                                   : nullptr;
                // An item without a usable picture still gets an empty sprite, because the status
                // is granted by the actions that run on this icon.
                if (!icon) icon = Sprite::create();
                icon->setPosition(position);
                icon->setScale(0.5f);
                addChild(icon, 8);
                // The callback captures this Ref by value, so the status ID outlives this method
                // and is still there when the icon arrives 0.3 s later.
                Ref<String> statusID(levelRow->getItemFunctionValue());
                // The icon grows from half to full size while it flies to the status badge. The
                // status is added before the icon is removed, since removal also stops the icon's
                // own actions.
                icon->runAction(Spawn::create(
                    {ScaleTo::create(0.3f, 1),
                     Sequence::create({MoveTo::create(0.3f, m_statusView->getPosition()),
                                       CallFunc::create([this, statusID] {
                                           addStatusWithTypeID(statusID.get());
                                       }),
                                       CallFuncN::create([this](Node* node) {
                                           clearUseRandomItemSprite(node);
                                       })})}));
            }
        } else if (item->getItemFunctionType() == ItemFunctionTypeInstant) {
            const int r = percentDraw();
            // A draw of 59 shows 5 diamonds, 60 shows 10 and 90 shows 688.
            m_shownDiamondCount = r < 60 ? 5 : r < 90 ? 10 : 688;
            // Only shown: the tutorial gives no diamonds.
            const Vec2 to = m_statusView->getPosition();
            if (m_effectLayer)
                m_effectLayer->playAddDiamondEffect(m_shownDiamondCount, position.x, position.y,
                                                    to.x, to.y);
        }
        // Any item that was found counts as used, whatever its type, so the next draw can take it
        // into account.
        m_itemDraw.recordUse(itemID->getString());
    }
    // The script moves on even when no item or level row was found, so the lesson can't stall
    // here.
    startTeachingStep4();
}

String* GameItemTeachingLayer::randomUseItemID() {
    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    std::vector<GamePlayItemCandidate> candidates;
    Array* ids = items->allRandomItemTypeID();
    for (std::size_t i = 0; ids && i < ids->count(); ++i) {
        const String* id = ids->at<String>(i);
        // Locked items are left out, while an unlocked ID without a table row stays in the list,
        // flagged as having none and with probability 0.
        if (!id || !record->isItemUnlock(id)) continue;
        const ItemTypeData* item = items->randomItemTypeDataByID(id);
        candidates.push_back(
            {id->getString(), item != nullptr, item ? item->getGainProbability() : 0});
    }
    // The draw of play; one or no candidate takes no random number.
    const double u = candidates.size() > 1 ? RandomSource::getInstance().nextUnit() : 0;
    const std::string drawn = m_itemDraw.draw(candidates, u);
    return String::create(drawn.empty() ? "1001" : drawn);
}

void GameItemTeachingLayer::addStatusWithTypeID(String* statusTypeID) {
    if (!statusTypeID) return;
    m_grantedStatusID = statusTypeID->getString();
    m_statusView->addStatusWithTypeID(statusTypeID);
    // The old loop is stopped before its ID is overwritten, as this field is the layer's only
    // handle on that sound.
    GameSound::stopEffect(m_statusSoundID);
    m_statusSoundID = GameSound::playEffect("item_status_effect.mp3", true);
    GameSound::pauseBackgroundMusic();
    m_statusRunning = true;
    if (StatusTypeData* status =
            StatusTypeManager::sharedStatusTypeManager()->statusTypeDataByID(statusTypeID)) {
        // The badge counts whole seconds, so the status ends on its last whole second.
        runAfter(std::floor(status->getLastTime()), [this] { cleanStatus(); });
    }
}

// Undoes addStatusWithTypeID when the status time is up. The granted status ID is kept, so the
// state output still tells which status was given.
void GameItemTeachingLayer::cleanStatus() {
    m_statusView->removeStatus();
    GameSound::stopEffect(m_statusSoundID);
    m_statusSoundID = 0;
    GameSound::resumeBackgroundMusic();
    m_statusRunning = false;
}

void GameItemTeachingLayer::clearUseRandomItemSprite(Node* node) {
    // This runs from the icon's own action sequence, so the actions are stopped before the node
    // leaves the tree.
    node->stopAllActions();
    node->removeFromParent();
}

// -- Background ------------------------------------------------------------------------------

void GameItemTeachingLayer::GameApplicationDidEnterBackground(Object*) {
    GameSound::pauseAllEffects();
}

void GameItemTeachingLayer::GameApplicationWillEnterForeground(Object*) {
    GameSound::resumeAllEffects();
    // The status keeps the music paused until it ends.
    if (m_statusRunning) GameSound::pauseBackgroundMusic();
}

void GameItemTeachingLayer::writeTeachingState(JsonWriter& json) const {
    // Stays true after a hit, until another walk resets the snail.
    json.key("snailPressed").value(m_snail->isSelected());
    json.key("lastItemID").value(m_itemDraw.getLastUsedItemTypeID());
    json.key("statusID").value(m_grantedStatusID);
    json.key("statusRunning").value(m_statusRunning);
    json.key("diamondBurst").value(m_shownDiamondCount);
    json.key("finger").value(m_finger->isVisible());
}
