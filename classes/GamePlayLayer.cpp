/*
 * Runs one round of play, from the scene's entry to the hand-over to the score screen. A round
 * state gates everything: entry leads through an optional gift popup and the count-down to
 * Running, popups and the pause menu leave Running and come back to it, and the time-out ends in
 * Settled. While it runs, a clock tick plants seedlings, and a pulled carrot goes to the tally,
 * whose counters go to the judge, whose queued seedlings are planted next. Clock, generation mode
 * and generation timer are shared by the tick, the pulls and the items. Pausing and changing the
 * state are separate calls that have to be paired.
 */
#include "GamePlayLayer.h"

#include <algorithm>
#include <cstdio>

#include "CarrotSeedlingTypeManager.h"
#include "CarrotTypeManager.h"
#include "GameApplication.h"
#include "GameBox.h"
#include "GameGlobalData.h"
#include "GameNodeTree.h"
#include "GamePlayEffectLayer.h"
#include "GamePlayField.h"
#include "GamePlayHoleBackLayer.h"
#include "GamePlayHoleFrontLayer.h"
#include "GamePlayRoundSettlement.h"
#include "GamePlayStatusView.h"
#include "GameRandom.h"
#include "GameSceneFlow.h"
#include "GameSound.h"
#include "ItemTypeManager.h"
#include "MapTypeManager.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/RandomSource.h"

using namespace engine;

namespace {

// Given by the new player's popup and by the second combo gift, in both cases on OK only.
const char* const kComboGiftItemID = "1005";
// Planted by the first step of a power run; the later steps take the judge's ordinary seedling.
const char* const kPowerModelFirstSeedling = "5";
UserDataManager* record() { return UserDataManager::sharedUserDataManager(); }

// Can be null when the table has no row for the carrot's seedling, so the result has to be tested.
CarrotSeedlingTypeData* seedlingOf(const GamePlayCarrot* carrot) {
    return CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager()->carrotSeedlingTypeDataByID(
        carrot->getCarrotSeedlingTypeID());
}

// The carrot kind a pull scores: the seedling's kind for the carrot's growth stage, or its
// mature kind whatever the stage.
CarrotTypeData* carrotKindOf(const GamePlayCarrot* carrot, bool forcedMature = false) {
    const CarrotSeedlingTypeData* seedling = seedlingOf(carrot);
    if (!seedling) return nullptr;
    String* id = nullptr;
    // Tested before the stage, so a carrot swept up by a power pull scores its mature kind even
    // while it is a seedling. Without the flag, a stage that is neither seedling nor mature ends
    // in the wither kind.
    if (forcedMature)
        id = seedling->getMatureCarrotTypeID();
    else if (carrot->getGrowthStage() == CarrotGrowthStageTypeSeedling)
        id = seedling->getSeedlingCarrotTypeID();
    else if (carrot->getGrowthStage() == CarrotGrowthStageTypeMature)
        id = seedling->getMatureCarrotTypeID();
    else
        id = seedling->getWitherCarrotTypeID();
    return CarrotTypeManager::sharedCarrotTypeManager()->carrotTypeDataByID(id);
}

}  // namespace

GamePlayLayer* GamePlayLayer::layer() { return createAutoreleased<GamePlayLayer>(); }

GamePlayLayer::~GamePlayLayer() {
    // Takes back the two registrations made at the end of init.
    NotificationCenter::getInstance()->removeObserver(this, GameApplication::kDidEnterBackground);
    NotificationCenter::getInstance()->removeObserver(this, GameApplication::kWillEnterForeground);
    // Null when init gave up before creating the manager.
    if (m_statusManager) {
        // Running statuses keep their own timers; end them with the round, untold.
        m_statusManager->setDelegate(nullptr);
        // Has to come after the delegate is dropped, or a removal could come back into
        // onGamePlayStatusBeDeleted and start the music of a round that is over.
        m_statusManager->clearAllStatus();
    }
}

// Builds the round in a held state: the layers exist and the field is laid out, but the clock is
// scheduled only in onStart. The order matters, because buildField and the judge need the time
// type, and setRoundState and pauseGame use the layers and the status manager without testing
// them.
bool GamePlayLayer::init() {
    if (!Layer::init()) return false;
    // Changes this one value only; a login time that already says something else is left alone.
    if (GameGlobalData::s_LoginTime == GameGlobalData::kLoginTimeNoRound)
        GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeRewardDue;

    GameSound::preloadEffect("item_status_effect.mp3");
    GameSound::preloadEffect("timeup_effect.mp3");
    // The round's popups (the new player's gift, the time offer, the combo gifts) share a page
    // the home screen does not keep: it decodes on the workers while the screen changes.
    TextureCache::getInstance()->decodeImagesInBackground({"game_box_3_bg.png"});
    // Goes to the settlement and from there to the score screen, so it has to exist before the
    // round ends.
    m_firstGainCards = Dictionary::create();
    m_mapTypeID = record()->getMapTypeID();
    // One call settles both the time type and m_today; buildField needs the first, setUpGroups
    // needs both.
    m_timeType = currentGamePlayTimeType(&m_today);

    buildField();

    m_uiLayer = GamePlayUILayer::layer();
    m_effectLayer = GamePlayEffectLayer::layer();
    m_pauseMenuLayer = GamePlayPauseMenuLayer::layer();
    m_countDownLayer = GamePlayCountDownLayer::layer();
    // These four are used without a null test from here on, so a round missing one of them is
    // refused. The back layer, the item bar and the bottle may be absent, and their uses test for
    // that.
    if (!m_uiLayer || !m_effectLayer || !m_pauseMenuLayer || !m_countDownLayer) return false;
    m_uiLayer->setDelegate(this);
    addChild(m_uiLayer, GamePlayField::kHudZOrder);
    addChild(m_effectLayer, GamePlayField::kEffectZOrder);
    // The menu's visibility is also what GameApplicationWillEnterForeground reads to tell whether
    // the round is under the pause menu.
    m_pauseMenuLayer->setVisible(false);
    m_pauseMenuLayer->setDelegate(this);
    addChild(m_pauseMenuLayer, GamePlayField::kPauseMenuZOrder);
    m_countDownLayer->setDelegate(this);
    addChild(m_countDownLayer, GamePlayField::kCountDownZOrder);

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);

    m_judge.setUpGroups(m_timeType, m_today);
    std::vector<Vec2> positions;
    if (MapTypeData* map = MapTypeManager::sharedMapTypeManager()->mapTypeDataByID(m_mapTypeID)) {
        // Positions are collected in the map's hole order, so a hole index means the same hole in
        // the field, in the map table and in a power model locus.
        for (unsigned i = 0; i < map->holeCount(); ++i)
            positions.push_back(map->getHoleAtIndex(i)->getCarrotPos());
    } else {
        // An unknown map leaves the list empty, and the field is reset without a single carrot
        // position.
        logMissingRow(std::string("map ") + (m_mapTypeID ? m_mapTypeID->getString() : ""));
    }
    m_field.reset(positions);

    // The bar exists only when the add-time item is unlocked, so m_itemBar stays null in a round
    // without it and both item handlers that belong to the bar return early.
    if (record()->isItemUnlock(GamePlayPlainItemLayer::kAddTimeItemID)) {
        m_itemBar = GamePlayPlainItemLayer::layer();
        if (m_itemBar) {
            m_itemBar->setDelegate(this);
            addChild(m_itemBar, 7);
        }
    }

    m_statusManager = GamePlayStatusManger::create();
    if (!m_statusManager) return false;
    m_statusManager->setDelegate(this);
    m_statusView = GamePlayStatusView::statusView();
    if (!m_statusView) return false;
    m_statusView->setPosition(statusViewPosition());
    addChild(m_statusView, 7);

    // Needs the status manager and the status view from just above. The hold lasts until onStart
    // calls resumeGame.
    pauseGame();
    setTouchEnabled(false);
    setRoundState(GamePlayRoundState::Made);

    // Registered last, once nothing in init can fail any more, so a layer that init gave up on was
    // never signed up.
    NotificationCenter* center = NotificationCenter::getInstance();
    center->addObserver(this,
                        notification_selector(GamePlayLayer::GameApplicationDidEnterBackground),
                        GameApplication::kDidEnterBackground, nullptr);
    center->addObserver(this,
                        notification_selector(GamePlayLayer::GameApplicationWillEnterForeground),
                        GameApplication::kWillEnterForeground, nullptr);
    return true;
}

// Stacks the scenery made for m_timeType, which init has to set first. Carrots are added later to
// m_holeFrontContainer and not to this layer, so a walk over this layer's own children does not
// meet them.
void GamePlayLayer::buildField() {
    m_backLayer = GamePlayBackLayer::layer(m_timeType);
    if (m_backLayer) {
        m_backLayer->setDelegate(this);
        addChild(m_backLayer, GamePlayField::kBackLayerZOrder);
    }
    if (GamePlayHoleBackLayer* holeBack = GamePlayHoleBackLayer::layer(m_timeType))
        addChild(holeBack, GamePlayField::kHoleBackZOrder);
    m_holeFrontContainer = GamePlayField::holeFrontContainer(m_timeType);
    addChild(m_holeFrontContainer, GamePlayField::kHoleFrontContainerZOrder);
    m_bottle = GamePlayField::bottle(m_timeType);
    addChild(m_bottle, GamePlayField::kBottleZOrder);
    addChild(GamePlayField::bottleLeaf(m_timeType), GamePlayField::kBottleLeafZOrder);
}

// Takes the visible area as centred in the window's height, so its top edge lies at half the sum
// of both heights. With a window of 960 and 800 visible, the edge is at 880 and the view at 820.
// Item icons fly to this same point.
Vec2 GamePlayLayer::statusViewPosition() const {
    const Director* director = Director::getInstance();
    return Vec2(85, (director->getWinSize().height + director->getVisibleSize().height) / 2 - 60);
}

void GamePlayLayer::logMissingRow(const std::string& what) {
    // The insert succeeds only for a text not seen before, so a row missed again and again, even
    // from the clock tick, is logged once per round.
    if (m_loggedMissingRows.insert(what).second)
        ENGINE_LOG_ERROR("play: no table row for %s; the round goes on without it", what.c_str());
}

// ---- Start, pause and the clock -------------------------------------------------------------

void GamePlayLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Only a round still in Made is started here; a further call would otherwise show the gift or
    // the count-down again in the middle of play.
    if (m_state != GamePlayRoundState::Made) return;
    // A key never written reads as false, which means the gift is due. Only OK writes it here, so
    // after a cancel the next round offers the gift again.
    if (!UserDefault::getInstance().getBoolForKey("first_new", false))
        showBox0();
    else
        startCountDown();
}

// Stores the state and switches the touch of the two controls, nothing more. The pausing or
// resuming that belongs to a state is left to the caller.
void GamePlayLayer::setRoundState(GamePlayRoundState state) {
    m_state = state;
    // The player's controls take touches only while the round runs. Entering the scene
    // resumes every child, so their touch is set here, never by their own resume.
    const bool running = state == GamePlayRoundState::Running;
    m_uiLayer->setTouchEnabled(running);
    if (m_itemBar) m_itemBar->setTouchEnabled(running);
}

// The clock is not yet scheduled at this point, so neither the popup nor the count-down costs
// round time.
void GamePlayLayer::startCountDown() {
    setRoundState(GamePlayRoundState::CountDown);
    m_countDownLayer->startCountDownAnimated();
}

void GamePlayLayer::showBox0() {
    GameBox* box = GameBox::create(BoxTypeNewPlayer, false);
    // Without a popup there would be no button to lead on, so the round goes straight to the
    // count-down.
    if (!box) {
        startCountDown();
        return;
    }
    setRoundState(GamePlayRoundState::Gift);
    box->setOKCallBack(this, menu_selector(GamePlayLayer::box0Ok));
    box->setCancelCallBack(this, menu_selector(GamePlayLayer::box0Cancel));
    addChild(box, 300);
}

void GamePlayLayer::box0Ok(Object*) {
    UserDefault& store = UserDefault::getInstance();
    // The flag is set and flushed before the items are added, so being interrupted in between
    // cannot make the gift due a second time.
    store.setBoolForKey("first_new", true);
    store.flush();
    record()->addItem(kComboGiftItemID, 1);
    record()->addItem(GamePlayPlainItemLayer::kAddTimeItemID, 1);
    startCountDown();
}

void GamePlayLayer::box0Cancel(Object*) { startCountDown(); }

// Sets the round going once the count-down is over: this is where the clock gets scheduled and the
// hold from init is lifted.
void GamePlayLayer::onStart() {
    GameSound::playBackgroundMusic("playBack.mp3");
    // Has to follow the start of the music. While a status runs, its hum takes the music's place,
    // and the end of the status brings the music back.
    if (m_statusManager->statusCount() > 0) GameSound::pauseBackgroundMusic();
    m_sounds.resume(m_remainTime);
    schedule(static_cast<SelectorFunction>(&GamePlayLayer::gameSchedule), 1.0f / 60);
    if (m_backLayer) m_backLayer->startAnimated();
    m_uiLayer->startAnimated();
    // Lifts the hold that init put on the layer and its children. The state comes last, so the
    // controls get their touch after they have been resumed.
    resumeGame();
    setTouchEnabled(true);
    setRoundState(GamePlayRoundState::Running);
}

void GamePlayLayer::setClockBar() {
    // The bar takes a percentage: half of kRoundTime left gives 50.
    m_uiLayer->setGamePlayRemainTimePercentage(m_remainTime / kRoundTime * 100);
}

// One tick of the running round. The clock moves first, then the offer and the time-out are
// tested, and either of them ends the tick, so no carrot is planted and no rule judged on a tick
// that stops the round.
void GamePlayLayer::gameSchedule(float dt) {
    // Held at zero, so a long frame cannot hand a negative time to the bar, the sounds or the rule
    // counters.
    m_remainTime = std::max(0.0f, m_remainTime - dt);
    // While the add-time animation moves the bar, writing the clock to it would fight the
    // animation.
    if (!m_uiLayer->isInAddTimeAnimated()) setClockBar();
    m_sounds.followClock(m_remainTime);
    // Starting from a count of 0, accepting leaves 1, so the offer comes once more when the clock
    // is back at one second; after that the count is 2 and the time runs out. The test stands
    // before the one for zero, so a frame that jumps from 1.2 to 0 seconds still gets its offer.
    if (m_remainTime <= 1 && m_timeOfferCount <= 1) {
        pauseGame();
        ++m_timeOfferCount;
        showTimeOffer();
        return;
    }
    if (m_remainTime <= 0) {
        beginTimeOut();
        return;
    }
    generateCarrot(dt);
    m_snailTimer += dt;
    // A snail is due every 8 seconds, but only if at least one random item is unlocked, since
    // there would be nothing to draw otherwise. The timer restarts either way, so the next look is
    // 8 seconds later.
    if (m_snailTimer >= 8) {
        Array* randomItems = ItemTypeManager::sharedItemTypeManager()->allRandomItemTypeID();
        bool anyUnlocked = false;
        for (unsigned i = 0; i < randomItems->count() && !anyUnlocked; ++i)
            anyUnlocked = record()->isItemUnlock(randomItems->at<String>(i));
        if (anyUnlocked && m_backLayer) m_backLayer->generateSnail();
        m_snailTimer = 0;
    }
    // Both flags are false because no pull is being judged here; only onCarrotPulledOut can set
    // them.
    m_judge.judgeTimeGroups(ruleCounters(false, false), dt);
}

// Expects the caller to have paused the round and counted the offer. Both buttons resume it.
void GamePlayLayer::showTimeOffer() {
    GameBox* box = GameBox::create(BoxTypeTimeOffer, true);
    Scene* running = Director::getInstance()->getRunningScene();
    if (!box || !running) {
        // Without its popup the offer counts as declined, so the round cannot stall paused.
        timeOfferCancel(nullptr);
        return;
    }
    setRoundState(GamePlayRoundState::Offer);
    box->setOKCallBack(this, menu_selector(GamePlayLayer::timeOfferOk));
    box->setCancelCallBack(this, menu_selector(GamePlayLayer::timeOfferCancel));
    // Hung on the scene and not on this layer, so pauseGame and resumeGame, which walk this
    // layer's children, do not reach the popup.
    running->addChild(box, 6);
}

void GamePlayLayer::timeOfferOk(Object*) {
    // This sum is not capped at kRoundTime, unlike the time carrot and the add-time item. An offer
    // opened at 0.9 seconds sends the clock on from 15.9.
    m_remainTime += 15;  // the offer alone may take the clock past 30
    resumeGame();
    setRoundState(GamePlayRoundState::Running);
}

void GamePlayLayer::timeOfferCancel(Object*) {
    // A count of 2 fails the offer test for the rest of the round, so the last second runs down to
    // the time-out.
    m_timeOfferCount = 2;
    resumeGame();
    setRoundState(GamePlayRoundState::Running);
}

// Stops the clock but does not settle; that waits for onTimeOut. The pauses are made one by one
// instead of through pauseGame, because that would also halt the count-down layer, which still has
// to play its time-out animation.
void GamePlayLayer::beginTimeOut() {
    setRoundState(GamePlayRoundState::TimingOut);
    pauseSchedulerAndActions();
    m_uiLayer->pauseSchedulerAndActions();
    setTouchEnabled(false);
    // Fingers still down lose their carrots, so a move after the end cannot pull one out and score
    // it.
    m_activeTouches.clear();
    if (m_itemBar) m_itemBar->pauseSchedulerAndActions();
    m_countDownLayer->startTimeOutAnimated();
    m_sounds.stopTick();
    GameSound::playEffect("timeup_effect.mp3");
}

// Halts the layer, its children, the carrots, the statuses and the status view. The carrots need
// their own loop because they hang in the hole front container, and the status view is skipped in
// the first loop because pauseTree takes it together with its children. Whatever is added here
// needs its counterpart in resumeGame.
void GamePlayLayer::pauseGame() {
    pauseSchedulerAndActions();
    for (Node* child : getChildren()) {
        if (child == m_statusView) continue;
        child->pauseSchedulerAndActions();
    }
    for (const auto& entry : *m_field.getCarrotsByHole())
        static_cast<Node*>(entry.second.get())->pauseSchedulerAndActions();
    m_statusManager->pauseStatusScheduler();
    // The status view pauses with its children, the way a node leaving the screen does.
    if (m_statusView) pauseTree(m_statusView);
}

// Mirrors pauseGame step by step. It does not touch the round state, so callers set Running right
// after it.
void GamePlayLayer::resumeGame() {
    resumeSchedulerAndActions();
    for (Node* child : getChildren()) {
        if (child == m_statusView) continue;
        child->resumeSchedulerAndActions();
    }
    for (const auto& entry : *m_field.getCarrotsByHole())
        static_cast<Node*>(entry.second.get())->resumeSchedulerAndActions();
    m_statusManager->resumeStatusScheduler();
    if (m_statusView) resumeTree(m_statusView);
}

void GamePlayLayer::onPause() {
    // One thing holds the round at a time: a popup, the count-down or the time-out already
    // does, and its own end resumes the round, so the player's pause would not last.
    if (m_state != GamePlayRoundState::Running) return;
    // Held carrots are let go, so a finger that goes on moving under the menu does not pull one.
    m_activeTouches.clear();
    pauseGame();
    setRoundState(GamePlayRoundState::Paused);
    m_pauseMenuLayer->showAnimated();
    holdSounds();
}

void GamePlayLayer::onResume() {
    // Only the player's own pause is ended here; a popup or the count-down has its own way back.
    if (m_state != GamePlayRoundState::Paused) return;
    resumeGame();
    setRoundState(GamePlayRoundState::Running);
    // With a status still running the music stays silent; onGamePlayStatusBeDeleted resumes it
    // when the status ends.
    if (m_statusManager->statusCount() == 0) GameSound::resumeBackgroundMusic();
    m_sounds.resume(m_remainTime);
}

// Takes whether the scene change got under way. If it did not, the round is still on screen and
// keeps its sounds.
void GamePlayLayer::leaveRound(bool began) {
    if (!began) return;
    GameSound::stopBackgroundMusic();
    m_sounds.stopAll();
}

void GamePlayLayer::holdSounds() {
    GameSound::pauseBackgroundMusic();
    m_sounds.hold();
}

void GamePlayLayer::onRestart() { leaveRound(GameSceneFlow::goPlay()); }

void GamePlayLayer::onBackToTitle() { leaveRound(GameSceneFlow::goHome()); }

void GamePlayLayer::GameApplicationDidEnterBackground(Object*) {
    // Does nothing unless the round is running, which is why the effects are paused separately on
    // the next line in each case.
    onPause();
    GameSound::pauseAllEffects();
}

void GamePlayLayer::GameApplicationWillEnterForeground(Object*) {
    // Coming back resumes every effect; under the pause menu the round's stay held.
    if (m_pauseMenuLayer->isVisible()) {
        holdSounds();
    } else {
        GameSound::resumeAllEffects();
    }
}

// ---- Settlement ---------------------------------------------------------------------------

void GamePlayLayer::onTimeOut() {
    if (m_state == GamePlayRoundState::Settled) return;  // a round is settled once
    setRoundState(GamePlayRoundState::Settled);
    // Has to run before the lists and totals below are read, because it adds the end groups'
    // carrots to the tally.
    settleRound();
    pauseGame();
    Array* pulled = Array::create();
    for (const std::string& id : m_tally.getPulledCarrotTypeIDs())
        pulled->addObject(String::create(id));
    // Filled by position, so the getters have to stay in the order of the fields of
    // GameRoundTotals; two counts swapped here would still compile.
    const GameRoundTotals totals{m_tally.getPullScore(),         m_tally.getSeedlingCount(),
                                 m_tally.getMatureCount(),       m_tally.getWitherCount(),
                                 m_tally.getCardCount(),         m_tally.getMaxCombo(),
                                 m_tally.getGainedDiamondCount()};
    // A score screen that cannot be made (logged) must not leave the settled round standing.
    leaveRound(GameSceneFlow::goScore(totals, pulled, m_firstGainCards) || GameSceneFlow::goHome());
}

void GamePlayLayer::settleRound() {
    // Taken once before the loop, so the bonus carrots added below do not feed back into the end
    // groups' judgement.
    const GamePlayRuleCounters counters = ruleCounters(false, false);
    CarrotSeedlingTypeManager* seedlings =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager();
    // Each seedling earned by an end group is credited as its mature carrot without ever being
    // planted. One with a missing row is logged and skipped, and the others still count.
    for (const std::string& seedlingID : m_judge.judgeEndGroups(counters)) {
        CarrotSeedlingTypeData* seedling = seedlings->carrotSeedlingTypeDataByID(seedlingID);
        CarrotTypeData* kind =
            seedling ? CarrotTypeManager::sharedCarrotTypeManager()->carrotTypeDataByID(
                           seedling->getMatureCarrotTypeID())
                     : nullptr;
        if (!kind) {
            logMissingRow("the mature carrot of seedling " + seedlingID);
            continue;
        }
        m_tally.addEndGroupCarrot(kind->getCarrotTypeID()->getString(),
                                  kind->isDropCard() ? kind->getCardTypeID()->getString() : "");
    }
    // Comes after the loop, so the settlement sees the tally with the bonus carrots in it.
    GamePlayRoundSettlement::settle(m_tally, *record(), m_firstGainCards);
}

// ---- Touch routing ------------------------------------------------------------------------

bool GamePlayLayer::touchBegan(Touch* touch) {
    // Finds the carrot under a new finger and remembers the pair, so two fingers can hold two
    // carrots at once.
    const Vec2 location = touch->getLocation();
    Array* carrots = m_field.allCarrots();
    for (unsigned i = 0; i < carrots->count(); ++i) {
        auto* carrot = carrots->at<GamePlayCarrot>(i);
        const Rect box = carrot->boundingBox();
        // Widens the box unevenly: 25 to the left, 15 to the right, 40 below and 10 above. A
        // carrot at (100, 200) sized 60 by 80 is hit from x 75 to 175 and from y 160 to 290.
        const Rect widened(box.origin.x - 25, box.origin.y - 40, box.size.width + 40,
                           box.size.height + 50);
        if (!widened.containsPoint(location)) continue;
        // A carrot may refuse the touch. Widened boxes can overlap, so the search goes on, and the
        // first carrot that accepts gets the finger.
        if (!carrot->touchBegan(touch)) continue;
        CarrotTouch held{TargetedTouchHandler::create(carrot, 0, true), carrot};
        held.handler->addClaimedTouch(touch);
        m_activeTouches.push_back(held);
        break;
    }
    // Claims the touch even when no carrot took it; its later events then find no entry in
    // m_activeTouches and are ignored.
    return true;
}

// Gives end() for a finger that began beside the carrots, and for one whose carrot has left the
// field since.
std::vector<GamePlayLayer::CarrotTouch>::iterator GamePlayLayer::findCarrotTouch(
    const Touch* touch) {
    return std::find_if(
        m_activeTouches.begin(), m_activeTouches.end(),
        [&](const CarrotTouch& held) { return held.handler->hasClaimedTouch(touch); });
}

void GamePlayLayer::touchMoved(Touch* touch) {
    auto found = findCarrotTouch(touch);
    if (found == m_activeTouches.end()) return;
    Ref<GamePlayCarrot> carrot = found->carrot;  // a pull-out clears it from the field
    // This call can pull the carrot out, and clearCarrot then erases its entries from
    // m_activeTouches, so the iterator must not be used after it.
    carrot->touchMoved(touch);
}

void GamePlayLayer::touchEnded(Touch* touch) {
    auto found = findCarrotTouch(touch);
    if (found == m_activeTouches.end()) return;
    Ref<GamePlayCarrot> carrot = found->carrot;
    // Erased before the carrot is told, because its reaction may change the list and leave the
    // iterator invalid. The cancel path below keeps the same order.
    m_activeTouches.erase(found);
    carrot->touchEnded(touch);
}

void GamePlayLayer::touchCancelled(Touch* touch) {
    auto found = findCarrotTouch(touch);
    if (found == m_activeTouches.end()) return;
    Ref<GamePlayCarrot> carrot = found->carrot;
    m_activeTouches.erase(found);
    carrot->touchCancelled(touch);
}

// Removes each finger held on this carrot, so what these fingers do later no longer reaches a
// carrot that has left the field.
void GamePlayLayer::dropCarrotTouches(const GamePlayCarrot* carrot) {
    m_activeTouches.erase(
        std::remove_if(m_activeTouches.begin(), m_activeTouches.end(),
                       [&](const CarrotTouch& held) { return held.carrot == carrot; }),
        m_activeTouches.end());
}

// ---- Carrot generation --------------------------------------------------------------------

GamePlayRuleCounters GamePlayLayer::ruleCounters(bool firedPower, bool addedTime) const {
    // Takes a snapshot of the tally and the clock for the judge. The two flags describe the pull
    // being judged, so the clock tick and the settlement pass false for both.
    GamePlayRuleCounters c;
    c.seedlingStreak = m_tally.getSeedlingStreak();
    c.combo = m_tally.getCombo();
    c.witherStreak = m_tally.getWitherStreak();
    c.maxSeedlingStreak = m_tally.getMaxSeedlingStreak();
    c.maxCombo = m_tally.getMaxCombo();
    c.maxWitherStreak = m_tally.getMaxWitherStreak();
    c.powerCount = m_tally.getPowerCount();
    c.timeCarrotCount = m_tally.getTimeCarrotCount();
    c.lastPulledCarrotTypeID = m_tally.getLastPulledCarrotTypeID();
    c.remainingTime = m_remainTime;
    c.firedPower = firedPower;
    c.addedTime = addedTime;
    return c;
}

void GamePlayLayer::generateCarrot(float dt) {
    // Mode 0 plants single carrots, one per interval; any other value means a power run is due or
    // under way.
    if (m_generateMode == 0) {
        // With all holes taken the timer stands still, so a hole that becomes free gets its carrot
        // only after the rest of the interval.
        if (m_field.emptyHoleCount() == 0) return;
        if (m_generateTimer < kGenerateInterval) {
            m_generateTimer += dt;
            return;
        }
        const int hole = m_field.emptyHoleAtDraw(percentDraw());
        if (!m_field.hasCarrotPosition(hole)) return;  // the timer stays: next tick draws again
        std::string seedling = m_judge.getOrdinarySeedlingTypeID();
        // A queued seedling takes the place of the ordinary one for this planting. It is popped
        // after the planting call, so one interval uses up one queue entry.
        const bool special = m_judge.hasQueuedSeedling();
        if (special) {
            seedling = m_judge.frontQueuedSeedling();
            GameSound::playEffect("play_card_appear_effect.mp3");
        }
        generateCarrotWithSeedlingTypeID(String::create(seedling), hole);
        m_generateTimer = 0;
        if (special) m_judge.popQueuedSeedling();
        return;
    }
    startPowerModelRun();
}

// Called on each tick while the mode is not 0, but starts its action only when the timer is full.
// The pull or item that fires the power fills the timer, and starting the run empties it.
void GamePlayLayer::startPowerModelRun() {
    std::vector<int> locus;
    MapTypeData* map = MapTypeManager::sharedMapTypeManager()->mapTypeDataByID(m_mapTypeID);
    // Comes before the early returns, so ticks that only wait pass here too; moving it below them
    // could shift the later draws of a round played from the same seed.
    const int index = percentDrawIndex(map ? static_cast<int>(map->powerModelLocusCount()) : 0);
    if (Array* holes =
            map && map->powerModelLocusCount() ? map->getPowerModelLocusAtIndex(index) : nullptr) {
        for (unsigned i = 0; i < holes->count(); ++i)
            if (const auto* text = holes->at<String>(i)) locus.push_back(text->intValue());
    }
    // Without a locus the run has as many steps as the field has positions, each naming hole 0; a
    // step that finds the hole taken plants nothing.
    if (locus.empty()) locus.assign(m_field.carrotPositionCount(), 0);
    if (m_field.emptyHoleCount() == 0) return;
    if (m_generateTimer < kGenerateInterval) return;  // the run is built; it waits for its end

    std::vector<FiniteTimeAction*> steps;
    // Each step is a wait followed by a planting. A locus of 4, 1, 7 waits, plants the first
    // seedling at hole 4, waits, plants an ordinary one at 1, waits, plants at 7, and then ends
    // the run. The ordinary ID is read now, while the run is built, so a later change in the judge
    // does not affect it.
    for (std::size_t k = 0; k < locus.size(); ++k) {
        Dictionary* parameters = Dictionary::create();
        parameters->setObject(
            String::create(k == 0 ? kPowerModelFirstSeedling : m_judge.getOrdinarySeedlingTypeID()),
            "CarrotSeedlingTypeID");
        parameters->setObject(String::create(std::to_string(locus[k])), "CarrotHoleIndex");
        steps.push_back(DelayTime::create(kGenerateInterval));
        steps.push_back(CallFuncO::create(
            this, callfuncO_selector(GamePlayLayer::generateCarrotCallFuncO), parameters));
    }
    steps.push_back(
        CallFunc::create(this, callfunc_selector(GamePlayLayer::generateCarrotPowerModelEnd)));
    // Runs on this layer, so pauseGame holds the run together with everything else.
    runAction(Sequence::create(steps));
    // The mode stays at 1 during the run, so this zero is what keeps the next tick from starting
    // the same run again.
    m_generateTimer = 0;
}

void GamePlayLayer::generateCarrotCallFuncO(Object* parameters) {
    const auto* dictionary = dynamic_cast<Dictionary*>(parameters);
    if (!dictionary) return;
    const String* seedling = dictionary->stringForKey("CarrotSeedlingTypeID");
    const String* hole = dictionary->stringForKey("CarrotHoleIndex");
    if (!seedling || !hole) return;
    // The hole may have been filled since the run was built; the called method checks that and
    // then plants nothing.
    generateCarrotWithSeedlingTypeID(String::create(seedling->getString()), hole->intValue());
}

void GamePlayLayer::generateCarrotPowerModelEnd() {
    // Back to single planting, with the timer at zero, so the first ordinary carrot comes a full
    // interval after the run.
    m_generateMode = 0;
    m_generateTimer = 0;
}

// Gives the value of the first status of this type, or null for none. Looking at one entry is
// enough because addStatusWithTypeID clears the old status before it adds a new one.
String* GamePlayLayer::statusPowerValue(StatusEffectType type) const {
    Dictionary* statuses = m_statusManager->statusesWithEffectType(type);
    if (!statuses || statuses->empty()) return nullptr;
    auto* status = dynamic_cast<GamePlayStatusData*>(statuses->begin()->second.get());
    return status ? status->getPowerValue() : nullptr;
}

void GamePlayLayer::generateCarrotWithSeedlingTypeID(String* seedlingTypeID, int holeIndex) {
    // A taken hole is an ordinary case in a power run, so it is passed over without a log entry.
    if (!m_field.isHoleEmpty(holeIndex)) return;
    if (!m_field.hasCarrotPosition(holeIndex)) {
        // A locus or queue naming a hole the map lacks: there is nowhere to stand the carrot.
        logMissingRow("hole " + std::to_string(holeIndex) + " of map " +
                      (m_mapTypeID ? m_mapTypeID->getString() : ""));
        return;
    }
    // A missing status gives 1, and a smaller value is raised to 1: "0.5" becomes 1, "1.5" stays
    // 1.5.
    auto factor = [this](StatusEffectType type) {
        const String* value = statusPowerValue(type);
        return value ? std::max(1.0f, value->floatValue()) : 1.0f;
    };
    const float lifeFactor = factor(StatusEffectTypeSlowGrowth);
    const float matureFactor = factor(StatusEffectTypeLongMature);
    // Checked before the carrot is made; the lookup further down relies on this and uses its row
    // without a test.
    if (!CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager()->carrotSeedlingTypeDataByID(
            seedlingTypeID)) {
        logMissingRow("seedling " + seedlingTypeID->getString());
        return;
    }
    // Both factors are floats, so the compiler cannot catch a swap: the mature factor goes first,
    // the life factor second.
    GamePlayCarrot* carrot = GamePlayCarrot::carrot(seedlingTypeID, matureFactor, lifeFactor);
    if (!carrot) return;
    const Vec2 position = m_field.getCarrotPosition(holeIndex);
    carrot->setPosition(position);
    carrot->setDelegate(this);
    carrot->setHoleIndex(holeIndex);
    // Used as they are when the map or the hole has no row: front order of the first row, natural
    // size.
    int row = 1;
    float scale = 1;
    MapTypeData* map = MapTypeManager::sharedMapTypeManager()->mapTypeDataByID(m_mapTypeID);
    if (HoleTypeData* hole = map ? map->getHoleAtIndex(holeIndex) : nullptr) {
        row = static_cast<int>(hole->getRow());
        scale = hole->getScale();
        carrot->setBaseScale(scale);
    }
    // Rows 1, 2 and 3 get the orders 1, 3 and 5, so a node with an even order falls between two
    // rows of carrots.
    m_holeFrontContainer->addChild(carrot, 2 * row - 1);
    carrot->born();
    const CarrotSeedlingTypeData* seedling =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager()->carrotSeedlingTypeDataByID(
            seedlingTypeID);
    if (seedling->isNeedSpecialEffect())
        m_effectLayer->playStarEffect(static_cast<StarEffectType>(0), position.x, position.y,
                                      scale * 0.8f);
    // From here on touches, pauses and power pulls can find the carrot, since they look it up in
    // the field and not among the container's children.
    m_field.placeCarrot(holeIndex, carrot);
}

// Takes a carrot off the screen and out of the field without scoring it; scoring has to be done
// before.
void GamePlayLayer::clearCarrot(GamePlayCarrot* carrot) {
    if (!carrot) return;
    // Leaving the parent and the hole can release the last other references, and the carrot is
    // still used below.
    Ref<GamePlayCarrot> keep(carrot);
    dropCarrotTouches(carrot);
    carrot->stopAllActions();
    carrot->removeFromParent(true);
    // The hole is freed only if it still holds this very carrot, so clearing one twice cannot
    // remove a newer carrot standing in the same hole.
    if (m_field.carrotAtHole(carrot->getHoleIndex()) == carrot)
        m_field.clearHole(carrot->getHoleIndex());
}

GamePlayCarrot* GamePlayLayer::carrotAtHole(int hole) const {
    // The cast holds because this layer places nothing but GamePlayCarrot objects in the field.
    return static_cast<GamePlayCarrot*>(m_field.carrotAtHole(hole));
}

// A carrot that dies by itself is not scored, and neither the tally nor the judge hears of it.
void GamePlayLayer::onCarrotDie(GamePlayCarrot* carrot) { clearCarrot(carrot); }

void GamePlayLayer::onCarrotMature(GamePlayCarrot* carrot) {
    // Under this status a carrot that drops a card is pulled as soon as it matures, through the
    // same path as a player's pull, so it counts for the combo and the rules as well.
    if (!m_statusManager->isHaveStatusWithEffectType(StatusEffectTypeAutoCard)) return;
    const CarrotTypeData* kind = carrotKindOf(carrot);
    if (kind && kind->isDropCard()) onCarrotPulledOut(carrot);
}

// ---- Pull-out scoring ---------------------------------------------------------------------

void GamePlayLayer::onCarrotPulledOut(GamePlayCarrot* carrot) {
    // Scores one pull from start to end. The steps depend on each other: score, streaks, special
    // effects, removal, maxima, judgement, and the gift popup last.
    const CarrotTypeData* kind = carrotKindOf(carrot);
    // Without a kind there is nothing to score, so the carrot stays where it is.
    if (!kind) {
        logMissingRow("the carrot kind of seedling " +
                      carrot->getCarrotSeedlingTypeID()->getString());
        return;
    }
    Ref<GamePlayCarrot> keep(carrot);
    const Vec2 at = carrot->getPosition();
    // Does more than display: it adds the carrot's score to the tally and sets the last pulled ID,
    // which the judgement below reads.
    carrotPulledOutDisplay(carrot, false, 0);

    const GamePlayPullOutcome outcome =
        m_tally.addPullOut(kind->getGrowthStageType(), kind->specialEffectCount() > 0);
    if (outcome.comboBreakEffect) m_effectLayer->playComboBreakEffect(at.x, at.y);
    if (outcome.comboBreakSound) GameSound::playEffect("combo_break_effect.mp3");
    if (outcome.comboEffect) m_effectLayer->playComboEffect(m_tally.getCombo(), at.x, at.y);

    bool addedTime = false;
    bool firedPower = false;
    for (unsigned i = 0; i < kind->specialEffectCount(); ++i) {
        switch (kind->getSpecialEffectAtIndex(i)) {
            case CarrotSpecialEffectTypeAddTime:
                m_tally.addTimeCarrot();
                // Adds 3 seconds but never beyond kRoundTime: with one second missing from the
                // full time, only that second is added.
                m_remainTime = std::min(m_remainTime + 3, kRoundTime);
                setClockBar();
                m_effectLayer->playAddTimeEffect(at.x, at.y);
                GameSound::playEffect("time_carrot_effect.mp3");
                addedTime = true;
                break;
            case CarrotSpecialEffectTypePower:
                m_tally.addPowerEffect();
                // The pulled carrot is passed along to be left out, since it has been scored above
                // already.
                pullAllCarrots(carrot);
                m_generateMode = 1;
                // A full timer lets the power run start on the next tick that finds an empty hole,
                // without another interval of waiting.
                m_generateTimer = kGenerateInterval;
                GameSound::playEffect("power_carrot_effect.mp3");
                firedPower = true;
                break;
            default: break;
        }
    }
    // Comes after the effects, so the carrot is still in the field's list when a power pull
    // numbers the others.
    clearCarrot(carrot);
    // Has to stand between the pulls, which raise the combo, and the judgement, which reads the
    // maxima.
    m_tally.raiseMaxima();
    m_judge.judgePullGroups(ruleCounters(firedPower, addedTime));
    // Last, because a gift pauses the round and changes its state, and by now the pull is fully
    // scored.
    showComboGift(m_tally.addComboMilestone());
}

// Pulls the whole field as mature carrots, except for the one given; null leaves none out.
void GamePlayLayer::pullAllCarrots(GamePlayCarrot* pulled) {
    // clearCarrot empties holes while the loop runs, so this array has to be separate from the
    // field's own storage.
    Array* carrots = m_field.allCarrots();
    for (unsigned j = 1; j <= carrots->count(); ++j) {
        auto* other = carrots->at<GamePlayCarrot>(j - 1);
        if (other == pulled) continue;  // it keeps its number all the same
        const Vec2 at = other->getPosition();
        // The delays spread the flights: with three carrots of which the second set off the power,
        // the other two start after 0.02 and 0.06 seconds.
        carrotPulledOutDisplay(other, true, j * 0.02f);
        if (m_tally.addPowerPull()) m_effectLayer->playComboEffect(m_tally.getCombo(), at.x, at.y);
        clearCarrot(other);
    }
}

void GamePlayLayer::showComboGift(int gift) {
    // Other values mean that no milestone was reached by this pull.
    if (gift != 1 && gift != 2) return;
    GameBox* box = GameBox::create(gift == 1 ? BoxTypeCombo1 : BoxTypeCombo2, false);
    Scene* running = Director::getInstance()->getRunningScene();
    if (!box || !running) return;  // no popup, no pause: the round must not stall
    if (gift == 1) {
        box->setOKCallBack(this, menu_selector(GamePlayLayer::comboBox1Ok));
        box->setCancelCallBack(this, menu_selector(GamePlayLayer::comboBox1Cancel));
    } else {
        box->setOKCallBack(this, menu_selector(GamePlayLayer::comboBox2Ok));
        box->setCancelCallBack(this, menu_selector(GamePlayLayer::comboBox2Cancel));
    }
    running->addChild(box, 10);
    // Pausing after the popup was added does no harm to it, because it hangs on the scene and is
    // not among this layer's children.
    pauseGame();
    setRoundState(GamePlayRoundState::Gift);
}

void GamePlayLayer::comboBox1Ok(Object*) {
    record()->addItem(GamePlayPlainItemLayer::kAddTimeItemID, 1);
    endComboGift();
}

void GamePlayLayer::comboBox1Cancel(Object*) { endComboGift(); }

void GamePlayLayer::comboBox2Ok(Object*) {
    record()->addItem(kComboGiftItemID, 1);
    endComboGift();
}

// Both gifts end here, on OK and on cancel alike, so no button leaves the round paused.
void GamePlayLayer::endComboGift() {
    resumeGame();
    setRoundState(GamePlayRoundState::Running);
}

void GamePlayLayer::comboBox2Cancel(Object*) { endComboGift(); }

void GamePlayLayer::carrotPulledOutDisplay(GamePlayCarrot* carrot, bool forcedMature, float delay) {
    const CarrotTypeData* kind = carrotKindOf(carrot, forcedMature);
    if (!kind) {
        logMissingRow("the carrot kind of seedling " +
                      carrot->getCarrotSeedlingTypeID()->getString());
        return;
    }
    // Without a status the score counts once. With one it counts at least twice, whatever the
    // table says: "1" gives 2, "3" gives 3.
    std::uint32_t multiplier = 1;
    if (const String* power = statusPowerValue(StatusEffectTypeMultipleScore))
        multiplier = static_cast<std::uint32_t>(std::max(2, power->intValue()));
    m_tally.addScoredCarrot(kind->getCarrotTypeID()->getString(),
                            kind->isDropCard() ? kind->getCardTypeID()->getString() : "",
                            kind->getScore(), multiplier);
    m_uiLayer->setGamePlayScore(m_tally.getPullScore());

    const String* metaName = kind->getMetaName();
    ENGINE_ASSERT(metaName, "carrotTypeData metaName should not be NULL");
    // The name is tested again after the assertion, and the bottle too, since bottleMouth reads it
    // without a test.
    if (metaName && m_bottle) {
        m_effectLayer->playCarrotFlight(metaName->getString(), multiplier, carrot->getPosition(),
                                        bottleMouth(), delay);
    }
    carrotBottleAnimated(delay);

    // Carrots swept up by a power pull do not become the last pulled one, so the judge still sees
    // the carrot that set it off.
    if (!forcedMature) m_tally.setLastPulledCarrotTypeID(kind->getCarrotTypeID()->getString());
    // A card carrot plays its own sound on top of the mature one. A forced or special carrot
    // sounds mature whatever its stage, and the rest sound like the stage they are in. Each branch
    // asks for one stage sound, hence one draw per carrot.
    if (kind->isDropCard()) {
        GameSound::playEffect("card_carrot_effect.mp3");
        playCarrotStageSound(CarrotGrowthStageTypeMature);
    } else if (forcedMature || kind->specialEffectCount() > 0) {
        playCarrotStageSound(CarrotGrowthStageTypeMature);
    } else {
        playCarrotStageSound(carrot->getGrowthStage());
    }
}

void GamePlayLayer::playCarrotStageSound(int stage) {
    // The draw is taken whether or not sound is on, so a seed plays the same round either way.
    const int r = percentDraw();
    char file[48];
    switch (stage) {
        case CarrotGrowthStageTypeSeedling:
            // The remainder picks the variant: a draw of 50 leaves 2 for three files and so plays
            // number 3.
            std::snprintf(file, sizeof file, "seedling_carrot_effect_%d.mp3", r % 3 + 1);
            break;
        case CarrotGrowthStageTypeMature:
            std::snprintf(file, sizeof file, "mature_carrot_effect_%d.mp3", r % 4 + 1);
            break;
        case CarrotGrowthStageTypeWither:
            std::snprintf(file, sizeof file, "wither_carrot_effect_%d.mp3", r % 3 + 1);
            break;
        default: return;
    }
    GameSound::playEffect(file);
}

void GamePlayLayer::carrotPulledOutAnimatedEnd(Node* node) { m_effectLayer->effectEnd(node); }

// The opening is taken 30 to the right of the bottle's position and one scaled height above it.
// The scale is read at the moment of the call, so it moves while the bottle swells. Needs m_bottle
// to be set.
Vec2 GamePlayLayer::bottleMouth() const {
    return m_bottle->getPosition() +
           Vec2(30, m_bottle->getContentSize().height * m_bottle->getScaleY());
}

void GamePlayLayer::carrotBottleAnimated(float delay) {
    if (!m_bottle) return;
    // Starts 0.9 seconds after the flight's own delay, so a carrot delayed by 0.06 moves the
    // bottle at 0.96. The last step scales to exactly 1, so animations of several carrots that
    // overlap do not leave the bottle enlarged.
    m_bottle->runAction(Sequence::create(DelayTime::create(delay + 0.9f),
                                         ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.1f, 1)));
    runAction(Sequence::create(
        DelayTime::create(delay + 0.9f),
        CallFunc::create(this, callfunc_selector(GamePlayLayer::carrotBottleStarEffect))));
}

void GamePlayLayer::carrotBottleStarEffect() {
    if (!m_bottle) return;
    const Vec2 mouth = bottleMouth();
    m_effectLayer->playStarEffect(static_cast<StarEffectType>(0), mouth.x, mouth.y, 1);
}

// ---- Statuses and items -------------------------------------------------------------------

void GamePlayLayer::addStatusWithTypeID(String* statusTypeID) {
    // Clearing first keeps a single status at a time, which statusPowerValue and the status view's
    // removeStatus count on. It also places the old status's removal, which resumes the music,
    // ahead of the new one's arrival, which silences it.
    m_statusManager->clearAllStatus();
    m_statusManager->addStatusWithTypeID(statusTypeID);
}

void GamePlayLayer::onGamePlayStatusBeAdded(GamePlayStatusManger*, StatusEffectType,
                                            GamePlayStatusData* status) {
    m_statusView->addStatusWithTypeID(status->getStatusTypeID());
    m_sounds.startStatusHum();
    GameSound::pauseBackgroundMusic();
}

void GamePlayLayer::onGamePlayStatusBeUpdated(GamePlayStatusManger*, StatusEffectType,
                                              GamePlayStatusData*) {}

void GamePlayLayer::onGamePlayStatusBeDeleted(GamePlayStatusManger*, StatusEffectType,
                                              GamePlayStatusData*) {
    m_statusView->removeStatus();
    m_sounds.endStatusHum();
    // The counterpart of the pause made when the status was added.
    GameSound::resumeBackgroundMusic();
}

void GamePlayLayer::onUseItem(int index) {
    if (m_remainTime <= 0 || !m_itemBar || index < 0) return;
    ItemTypeData* item = ItemTypeManager::sharedItemTypeManager()->itemTypeDataAtIndex(index);
    if (!item) return;
    String* id = item->getItemTypeID();
    // The second test takes the item from the record; if it cannot be taken, no effect follows.
    if (record()->itemCount(id) == 0 || !record()->useItem(id, 1)) return;
    switch (item->getItemFunctionType()) {
        case ItemFunctionTypeStatus: {
            const ItemLevelData* level =
                item->getItemLevelDataForLevel(record()->itemLevelWithItemTypeID(id));
            if (!level) {
                logMissingRow("level " + std::to_string(record()->itemLevelWithItemTypeID(id)) +
                              " of item " + id->getString());
                break;
            }
            if (Sprite* icon = item->getIconImage()
                                   ? Sprite::create(item->getIconImage()->getString())
                                   : nullptr) {
                icon->setPosition(statusViewPosition());
                addChild(icon, 8);
                addStatusWithTypeID(level->getItemFunctionValue());
                clearUseRandomItemSprite(icon);
            } else {
                addStatusWithTypeID(level->getItemFunctionValue());
            }
            break;
        }
        case ItemFunctionTypeInstant:
            // Works like a power carrot with no carrot behind it, so null is passed and the whole
            // field is pulled.
            m_tally.addPowerEffect();
            pullAllCarrots(nullptr);
            m_generateMode = 1;
            m_generateTimer = kGenerateInterval;
            GameSound::playEffect("power_carrot_effect.mp3");
            break;
        default: break;
    }
    // Items used from the bar are remembered as well, so the snail's next draw takes them into
    // account.
    m_itemDraw.recordUse(id->getString());
    m_itemBar->useItem(index);
}

void GamePlayLayer::onUseAddTimeItem(GamePlayPlainItemLayer*, int index) {
    if (m_remainTime <= 0 || !m_itemBar) return;
    ItemTypeData* item = ItemTypeManager::sharedItemTypeManager()->plainItemTypeDataByID(
        GamePlayPlainItemLayer::kAddTimeItemID);
    if (!item || !record()->isItemUnlock(GamePlayPlainItemLayer::kAddTimeItemID)) return;
    // The level row is checked before the item is taken, so a missing row costs nothing.
    const ItemLevelData* level = item->getItemLevelDataForLevel(
        record()->itemLevelWithItemTypeID(GamePlayPlainItemLayer::kAddTimeItemID));
    if (!level) logMissingRow("the level of item 2001");
    // useItem stands last in the condition, so the item is taken only when the level row and the
    // stock have been confirmed.
    if (level && record()->itemCount(GamePlayPlainItemLayer::kAddTimeItemID) >= 1 &&
        record()->useItem(GamePlayPlainItemLayer::kAddTimeItemID, 1)) {
        m_itemBar->useAddTimeItem();
        const String* value = level->getItemFunctionValue();
        // A level without a value adds nothing, and the sum stops at kRoundTime.
        m_remainTime = std::min(m_remainTime + (value ? value->floatValue() : 0), kRoundTime);
        m_itemBar->startUseAddTimeItemAnimated();
        m_itemBar->useItem(index);
        // Aims half a second below the new time. The clock runs on meanwhile, and gameSchedule
        // leaves the bar alone until the animation is over.
        m_uiLayer->startAddTimeAnimated((m_remainTime - 0.5f) / kRoundTime * 100);
    }
    // Runs even when no item was used, so the number shown follows the record in each case.
    m_itemBar->refreshAddTimeItemCount();
}

void GamePlayLayer::onUseItem(GamePlayBackLayer*, Vec2 point) {
    // Null when no random item can be drawn; the snail then gives nothing.
    String* id = randomUseItemID();
    if (!id) return;
    ItemTypeData* item = ItemTypeManager::sharedItemTypeManager()->randomItemTypeDataByID(id);
    if (!item) return;
    const bool unlocked = record()->isItemUnlock(id);
    if (unlocked && item->getItemFunctionType() == ItemFunctionTypeStatus) {
        const ItemLevelData* level =
            item->getItemLevelDataForLevel(record()->itemLevelWithItemTypeID(id));
        Sprite* icon = level && item->getIconImage()
                           ? Sprite::create(item->getIconImage()->getString())
                           : nullptr;
        if (!level) logMissingRow("the level of item " + id->getString());
        if (icon) {
            // The status starts only when the icon arrives, so the ID is held by a reference that
            // the callback copies.
            Ref<String> statusID(level->getItemFunctionValue());
            icon->setPosition(point);
            icon->setScale(0.5f);
            addChild(icon, 8);
            // The icon grows to full size while it flies; only on arrival does the status begin,
            // and then the icon is removed.
            icon->runAction(Spawn::create(
                ScaleTo::create(0.3f, 1),
                Sequence::create(
                    MoveTo::create(0.3f, statusViewPosition()),
                    CallFunc::create([this, statusID] { addStatusWithTypeID(statusID); }),
                    CallFuncN::create(
                        this, callfuncN_selector(GamePlayLayer::clearUseRandomItemSprite)))));
        } else if (level) {
            // Without an icon there is nothing to wait for, so the status begins at once.
            addStatusWithTypeID(level->getItemFunctionValue());
        }
    } else if (unlocked && item->getItemFunctionType() == ItemFunctionTypeInstant) {
        const int r = percentDraw();
        // A draw of 59 gives 5 diamonds, 60 gives 10, and 90 or more gives 688.
        const unsigned diamonds = r < 60 ? 5 : r < 90 ? 10 : 688;
        const Vec2 to = statusViewPosition();
        m_effectLayer->playAddDiamondEffect(diamonds, point.x, point.y, to.x, to.y);
        // Counted in the tally, from where the number reaches the score screen with the round's
        // totals.
        m_tally.addGainedDiamond(diamonds);
    }
    m_itemDraw.recordUse(id->getString());
}

String* GamePlayLayer::randomUseItemID() {
    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    Array* ids = items->allRandomItemTypeID();
    std::vector<GamePlayItemCandidate> candidates;
    // Keeps the table's order, which the weighted draw expects, and leaves locked items out.
    for (unsigned i = 0; i < ids->count(); ++i) {
        const String* id = ids->at<String>(i);
        if (!id || !record()->isItemUnlock(id)) continue;
        const ItemTypeData* item = items->randomItemTypeDataByID(id);
        // An item without a row stays in the list, marked as such and with weight 0, so the draw
        // itself decides how to treat it.
        candidates.push_back(
            {id->getString(), item != nullptr, item ? item->getGainProbability() : 0});
    }
    // One or no candidate takes no draw.
    const double u = candidates.size() > 1 ? RandomSource::getInstance().nextUnit() : 0;
    const std::string drawn = m_itemDraw.draw(candidates, u);
    // An empty result becomes null, which onUseItem takes as no item.
    return drawn.empty() ? nullptr : String::create(drawn);
}

void GamePlayLayer::clearUseRandomItemSprite(Node* node) {
    node->stopAllActions();
    node->removeFromParent(true);
}

// ---- Driver state -------------------------------------------------------------------------

void GamePlayLayer::writeDriverState(JsonWriter& json) const {
    // Indexed by the state's numeric value, so a state added to GamePlayRoundState needs its name
    // here at the same place.
    static const char* const kStates[] = {"made",   "gift",  "count-down", "running",
                                          "paused", "offer", "timing out", "settled"};
    json.key("state").value(kStates[static_cast<int>(m_state)]);
    json.key("remainTime").value(m_remainTime);
    m_tally.writeDriverState(json);
    json.key("generateMode").value(m_generateMode);
    json.key("generateTimer").value(m_generateTimer);
    json.key("ordinarySeedling").value(m_judge.getOrdinarySeedlingTypeID());
    json.key("specialQueue").beginArray();
    for (const std::string& id : m_judge.getQueuedSeedlings()) json.value(id);
    json.endArray();
    m_statusManager->writeDriverState(json);
    json.key("timeOfferCount").value(m_timeOfferCount);
    json.key("lastUsedItem").value(m_itemDraw.getLastUsedItemTypeID());
    json.key("previousUsedItem").value(m_itemDraw.getPreviousUsedItemTypeID());
    json.key("carrots").beginArray();
    for (const auto& entry : *m_field.getCarrotsByHole())
        static_cast<const GamePlayCarrot*>(entry.second.get())->writeState(json);
    json.endArray();
}
