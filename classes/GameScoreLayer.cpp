/*
 * Plays the end-of-round screen in three phases kept in m_phase: 0 waits for the cork to be
 * dragged out, 1 empties the bottle carrot by carrot while six counters climb, and 2 brings in the
 * menu and the rank. popCork starts the tally timer; calculateScoreSchedule stops it and calls
 * menuShowAnimated. A carrot with a first-time card holds the tally through m_showcaseRunning
 * until its close-up is over. The round totals are read when the entry transition ends, so they
 * must be set by then. Popups opened from the menu put this layer to sleep with suspend() and wake
 * it with resume().
 */
#include "GameScoreLayer.h"
#include "GameSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CarrotTypeManager.h"
#include "GameDarkSheet.h"
#include "GameLotteryLayer.h"
#include "GameNodeTree.h"
#include "GameRandom.h"
#include "GameRankGroupEffects.h"
#include "GameSceneFlow.h"
#include "GameScore.h"
#include "GameSound.h"
#include "RankTypeManager.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/RandomSource.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// Below the window's bottom edge, where every flying sprite ends.
constexpr float kLandingY = -160;
// Seconds between carrots: 0.07 lets about 14 fly per second, so 50 carrots take some 3.5 s.
constexpr float kStepTime = 0.07f;
// Shorter than a frame at 60 per second, so holding the bottle gives about one carrot per frame.
constexpr float kPressedStepTime = 0.01f;
constexpr float kTallyInterval = 0.01f;
constexpr int kCounterZ = 0;
// Distances down from the window's top, in the order of the values in updateCounters: seedlings at
// 224, diamonds at 454. Reordering one list means reordering the other.
constexpr float kCounterY[6] = {224, 273, 316, 362, 410, 454};

// Draws from the same generator as percentDraw, so adding or dropping a call shifts the random
// choices that follow.
float unitDraw() { return static_cast<float>(RandomSource::getInstance().nextUnit()); }

}  // namespace

GameScoreLayer* GameScoreLayer::layer() { return createAutoreleased<GameScoreLayer>(); }

// Builds the screen at rest: pieces of later phases are added now, hidden or transparent, and
// revealed by later methods. A counter that cannot be made fails the whole layer, because
// updateCounters and writeDriverState use the six labels without a check.
bool GameScoreLayer::init() {
    if (!Layer::init()) return false;
    m_carrots = Array::create();
    m_firstGainCards = Dictionary::create();
    const Size window = Director::getInstance()->getWinSize();
    const float W = window.width;
    const float H = window.height;

    Scale9Sprite* background = Scale9Sprite::create("score_background.jpg");
    if (background) {
        background->setPreferredSize(window);
        background->setPosition(W / 2, H / 2);
        addChild(background);
    }

    for (int k = 0; k < 6; ++k) {
        m_counters[k] = LabelBMFont::create("0", "score.fnt");
        if (!m_counters[k]) return false;
        m_counters[k]->setColor(Color3B::white());
        m_counters[k]->setAlignment(TextAlignment::Right);
        m_counters[k]->setScale(0.7f);
        // With the anchor at the lower right, a longer number grows to the left and its last digit
        // stays at x 500.
        m_counters[k]->setAnchorPoint(Vec2(1, 0));
        m_counters[k]->setPosition(500, H - kCounterY[k]);
        addChild(m_counters[k], kCounterZ);
    }

    m_rankPlate = gameSprite("score_rank.png");
    m_rankPlate->setPosition(W / 2, H / 2 - 22);
    m_rankPlate->setOpacity(0);
    addChild(m_rankPlate);
    // Without a readable font (logged) the screen goes on without its rank's title.
    m_rankLabel = LabelTTF::create("", "Marker Felt", 24);
    if (m_rankLabel) {
        m_rankLabel->setHorizontalAlignment(TextAlignment::Center);
        m_rankLabel->setVerticalAlignment(VerticalTextAlignment::Center);
        m_rankLabel->setPosition(W / 2 + 130, H / 2 - 22);
        m_rankLabel->setColor(Color3B::white());
        m_rankLabel->setOpacity(0);
        addChild(m_rankLabel);
    }
    m_groupEmblem = gameSprite("local_rank_group_0_unlock_icon.png");
    m_groupEmblem->setPosition(W / 2, H / 2 - 2);
    m_groupEmblem->setOpacity(0);
    addChild(m_groupEmblem);

    // The bottle: an empty sprite the size of its front picture holds every bottle part and
    // every sprite that flies out of it.
    m_bottleFront = gameSprite("score_bottle_front.png");
    const Size bottle = m_bottleFront->getContentSize();
    const float Bw = bottle.width;
    const float Bh = bottle.height;
    m_bottle = Sprite::create();
    m_bottle->setContentSize(bottle);
    m_bottle->setAnchorPoint(Vec2(0.5f, 0));
    m_bottle->setPosition(W / 2 - 30, 0);
    addChild(m_bottle);
    m_bottleBack = gameSprite("score_bottle_back.png");
    m_bottleBack->setPosition(Bw / 2, Bh / 2);
    m_bottle->addChild(m_bottleBack, 1);
    m_bottleFront->setPosition(Bw / 2, Bh / 2);
    // Depth 301 hides what starts at 100 (stars), 200 (carrots) or 300 (cork) behind the glass. A
    // sprite that should pass in front of the bottle has to be reordered above 301.
    m_bottle->addChild(m_bottleFront, 301);
    m_bottleFlash = gameSprite("score_bottle_flash_effect.png");
    m_bottleFlash->setPosition(Bw / 2 + 18, Bh / 2 + 6);
    m_bottleFlash->setVisible(false);
    m_bottle->addChild(m_bottleFlash, -1);
    m_mouthFlash = gameSprite("score_bottle_mouth_flash_effect.png");
    m_mouthFlash->setPosition(Bw / 2 + 22, Bh / 2 + 130);
    m_mouthFlash->setVisible(false);
    m_bottle->addChild(m_mouthFlash, 300);
    m_cork = gameSprite("score_cork.png");
    const Vec2 corkRest(Bw / 2 + 36, Bh - 80);
    const Vec2 corkUp(Bw / 2 + 36, Bh - 74);
    m_cork->setPosition(corkRest);
    m_bottle->addChild(m_cork, 300);
    // One wobble takes 0.4 s and is followed by 0.6 s of rest, so it repeats once a second until
    // popCork stops it.
    m_cork->runAction(RepeatForever::create(
        Sequence::create(Spawn::create(RotateTo::create(0.1f, 5), MoveTo::create(0.1f, corkUp)),
                         Spawn::create(RotateTo::create(0.1f, 0), MoveTo::create(0.1f, corkRest)),
                         Spawn::create(RotateTo::create(0.1f, -5), MoveTo::create(0.1f, corkUp)),
                         Spawn::create(RotateTo::create(0.1f, 0), MoveTo::create(0.1f, corkRest)),
                         DelayTime::create(0.6f))));

    m_corkHint = gameSprite("score_finger.png");
    // The same offset from the bottle is used in onEnterTransitionDidFinish to restart the hint,
    // so both must change together.
    m_corkHint->setPosition(m_bottle->getPosition() + Vec2(90, 200));
    addChild(m_corkHint);
    m_bottleHint = gameSprite("lead_hand.png");
    m_bottleHint->setPosition(320, 100);
    m_bottleHint->setVisible(false);
    // The reversed move takes the hand down the same 100 points, so the endless loop does not
    // drift.
    MoveBy* rise = MoveBy::create(0.5f, Vec2(0, 100));
    m_bottleHint->runAction(RepeatForever::create(Sequence::create(rise, rise->reverse())));
    addChild(m_bottleHint);

    m_homeButton =
        gameButton("score_home.png", "score_home_selected.png", this,
                   menu_selector(GameScoreLayer::homeButtonDown), Vec2(W / 2 - 240, 240));
    m_retryButton =
        gameButton("score_retry.png", "score_retry_selected.png", this,
                   menu_selector(GameScoreLayer::retryButtonDown), Vec2(W / 2 - 100, 360));
    m_shopButton =
        gameButton("score_shop.png", "score_shop_selected.png", this,
                   menu_selector(GameScoreLayer::shopButtonDown), Vec2(W / 2 + 100, 360));
    m_rankingButton =
        gameButton("score_ranking.png", "score_ranking_selected.png", this,
                   menu_selector(GameScoreLayer::rankingButtonDown), Vec2(W / 2 + 240, 240));
    m_albumButton =
        gameButton("score_album.png", "score_album_selected.png", this,
                   menu_selector(GameScoreLayer::albumButtonDown), Vec2(W / 2 + 240, 95));
    m_menu =
        Menu::create({m_homeButton, m_retryButton, m_shopButton, m_rankingButton, m_albumButton});
    // With the menu's origin on the layer's, button positions are also layer positions;
    // menuShowAnimated relies on this when it works out where the flying copies land.
    m_menu->setPosition(0, 0);
    m_menu->setAnchorPoint(Vec2(0, 0));
    m_menu->setVisible(false);
    addChild(m_menu);

    m_newRankTip = gameSprite("rank_unlocked_tip_effect.png");
    m_newRankTip->setPosition(W / 2, H / 2 + 150);
    m_newRankTip->setVisible(false);
    addChild(m_newRankTip, 100);
    return true;
}

// Null becomes an empty array, so the tally can take the count unchecked. The array must not
// change once the cork is out: updateCounters divides by its current count.
void GameScoreLayer::setPullOutCarrotArray(Array* carrots) {
    m_carrots = carrots ? carrots : Array::create();
}

// The tally removes entries from the dictionary passed in as their cards are shown, so a caller
// that needs it intact should pass a copy.
void GameScoreLayer::setFirstGainCardDictionary(Dictionary* cards) {
    m_firstGainCards = cards ? cards : Dictionary::create();
}

void GameScoreLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    GameSound::playBackgroundMusic("scoreBack.mp3");
    // Kept in a member because menuShowAnimatedEnd looks up the rank again from the same score to
    // choose the emblem.
    m_finalScore = finalScore(m_totals.pullScore, m_totals.gainedDiamondCount, m_totals.maxCombo);
    if (RankTypeData* rank =
            RankTypeManager::sharedRankTypeManager()->rankTypeDataWithScore(m_finalScore)) {
        if (rank->getRankDescription() && m_rankLabel)
            m_rankLabel->setString(rank->getRankDescription()->getString());
    }
    // Touches are enabled here rather than in init, so the cork cannot be pulled while the screen
    // is still changing.
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);

    const Vec2 bottle = m_bottle->getPosition();
    const Vec2 hintStart = bottle + Vec2(90, 200);
    // Each round ends with the hint at the top and fully transparent. The callback puts back both
    // place and opacity; without it the next round would have nothing to move or fade.
    m_corkHint->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(MoveTo::create(1.6f, bottle + Vec2(90, 350)), FadeOut::create(1.6f)),
        CallFunc::create([hint = m_corkHint, hintStart] {
            hint->setPosition(hintStart);
            hint->setOpacity(255);
        }))));
    m_bottleFlash->setVisible(true);
    m_bottleFlash->setOpacity(0);
    runFlashPulse(m_bottleFlash);
}

void GameScoreLayer::onExit() { Layer::onExit(); }

// Returning false leaves the touch unclaimed. In phase 0 a touch is claimed wherever it lands,
// since touchMoved decides whether it is on the cork; in phase 1 it must begin on the bottle; in
// phase 2 it is left to the menu.
bool GameScoreLayer::touchBegan(Touch* touch) {
    if (m_suspended) return false;
    if (m_phase == 0) {
        m_dragStart = touch->getLocation();
        return true;
    }
    if (m_phase != 1) return false;
    const Vec2 corner = m_bottle->convertToWorldSpace(Vec2());
    // The unscaled size is right even for a stretched bottle, because setBottleState scales the
    // pictures inside and not this holder.
    const Rect box(corner, m_bottle->getContentSize());
    if (!box.containsPoint(touch->getLocation())) return false;
    m_pressing = true;
    setBottleState(true);
    return true;
}

// Pops the cork once a drag has risen more than kCorkPullDistance with both its start and its
// current point on the cork.
void GameScoreLayer::touchMoved(Touch* touch) {
    if (m_phase != 0) return;
    const Vec2 at = touch->getLocation();
    const Size corkSize = m_cork->getContentSize();
    const Vec2 corner = m_bottle->convertToWorldSpace(
        m_cork->getPosition() - Vec2(corkSize.width / 2, corkSize.height / 2));
    const Rect box(corner, corkSize);
    // Off the cork the start follows the finger, so a drag that slides in from outside is measured
    // from its first point on the cork.
    if (!box.containsPoint(at) || !box.containsPoint(m_dragStart)) {
        m_dragStart = at;
        return;
    }
    const float dy = at.y - m_dragStart.y;
    const float dx = at.x - m_dragStart.x;
    if (dy <= kCorkPullDistance) return;
    popCork(dx, dy);
}

void GameScoreLayer::touchEnded(Touch*) {
    if (m_phase != 1) return;
    m_pressing = false;
    setBottleState(false);
}

void GameScoreLayer::touchCancelled(Touch* touch) { touchEnded(touch); }

// Moves from phase 0 to phase 1. The drag sets the flight: dx = 4 and dy = 30 land the cork 32
// points to the right after an arc 150 points high.
void GameScoreLayer::popCork(float dx, float dy) {
    m_corkHint->stopAllActions();
    m_corkHint->setVisible(false);
    m_bottleHint->setVisible(true);
    m_bottleFlash->stopAllActions();
    m_bottleFlash->setVisible(false);
    m_cork->stopAllActions();
    // One above the front picture, so the cork leaves the bottle in front of the glass.
    m_bottle->reorderChild(m_cork, 302);
    const Vec2 landing(m_cork->getPositionX() + 8 * dx, kLandingY);
    m_cork->runAction(
        Sequence::create(JumpTo::create(1, landing, 5 * dy, 1),
                         CallFunc::create(this, callfunc_selector(GameScoreLayer::showBox))));
    // A drag straight up has no sideways speed, and so no spin.
    if (dx != 0) {
        // Five degrees per 1 / (10·|dx|) seconds is 50·|dx| degrees a second: dx = 4 gives 200,
        // turned the other way for a drag to the left.
        m_cork->runAction(RepeatForever::create(
            RotateBy::create(1 / (10 * std::fabs(dx)), dx > 0 ? 5.0f : -5.0f)));
    }
    GameSound::playEffect("score_bottle_cork_effect.mp3");
    // The tally begins at once, while the cork is still in the air.
    schedule(schedule_selector(GameScoreLayer::calculateScoreSchedule), kTallyInterval);
    m_phase = 1;
}

// Runs when the cork's one-second jump ends. A showcase pauses the cork with the bottle's other
// children, so the wheel then opens later. Unlike shopButtonDown, this does not call suspend().
void GameScoreLayer::showBox() {
    GameLotteryLayer* wheel = GameLotteryLayer::layer(true);
    if (wheel) addChild(wheel, 100);
}

// Ignored during a showcase, so the bottle keeps its shape behind the dark sheet;
// calculateScoreSpecialAnimatedEnd catches up afterwards. The two pictures are scaled one by one,
// since scaling their parent would also stretch the sprites flying out of it.
void GameScoreLayer::setBottleState(bool stretched) {
    if (m_showcaseRunning) return;
    for (Sprite* part : {m_bottleFront, m_bottleBack}) {
        part->setScaleX(1);
        part->setScaleY(stretched ? 1.2f : 1);
    }
}

// Sends off at most one carrot per tick, then checks whether the tally is over. With ticks of
// 0.016 s and a timer at 0, the fifth tick reaches 0.08, passes 0.07 and leaves 0.01 for the next
// carrot, which then needs four ticks.
void GameScoreLayer::calculateScoreSchedule(float dt) {
    const unsigned n = static_cast<unsigned>(m_carrots->count());
    if (m_tallyIndex < n) {
        const float stepTime = m_pressing ? kPressedStepTime : kStepTime;
        // The tick's interval is shorter than a frame, so it comes once a frame with the time
        // that passed: the step follows that time (one carrot per tick at most, and no
        // backlog kept from held ticks).
        if (m_tallyTimer < stepTime) {
            m_tallyTimer += dt;
            if (m_tallyTimer < stepTime) return;
        }
        // Must come before the increment, because it reads the carrot at m_tallyIndex and counts
        // it as flown.
        calculateScoreAnimated();
        m_tallyTimer = std::min(m_tallyTimer - stepTime, stepTime);
        ++m_tallyIndex;
    }
    // If the last carrot is a showcase the index already equals n, so the flag keeps the menu
    // back. The first tick after the showcase then gets past this line.
    if (m_tallyIndex < n || m_showcaseRunning) return;
    unschedule(schedule_selector(GameScoreLayer::calculateScoreSchedule));
    m_phase = 2;
    // With no carrot to fly nothing would ever tally; the figures still belong on screen.
    if (n == 0) updateCounters(0);
    // A finger may still be on the bottle, and touchEnded does nothing from phase 2 on, so the
    // bottle is put back into shape here.
    setBottleState(false);
    menuShowAnimated();
}

// Launch point in the bottle's own coordinates, 20 points higher while the bottle is held and
// drawn stretched.
Vec2 GameScoreLayer::bottleMouth() const {
    const Size bottle = m_bottle->getContentSize();
    return Vec2(bottle.width / 2 + 30, bottle.height - (m_pressing ? 20.0f : 40.0f));
}

// Throws a sprite in an arc to a random side and spins it until it lands below the window. A base
// of 200 and a range of 200 give a sideways distance of 200 to 400. The base must be above 0,
// because the spin divides by that distance.
void GameScoreLayer::throwOff(Node* node, float duration, float baseThrow, float throwRange,
                              float baseHeight, float heightRange) {
    const bool right = 2 * unitDraw() - 1 >= 0;
    const float spread = baseThrow + throwRange * unitDraw();
    const float s = right ? spread : -spread;
    const float height = baseHeight + heightRange * unitDraw();
    node->runAction(Sequence::create(
        JumpTo::create(duration, Vec2(node->getPositionX() + s, kLandingY), height, 1),
        CallFuncN::create(this, callfuncN_selector(GameScoreLayer::calculateScoreAnimatedEnd))));
    // One degree per 2.5 / |s| seconds, so farther throws spin faster: a distance of 250 gives 100
    // degrees a second.
    node->runAction(
        RepeatForever::create(RotateBy::create(2.5f / std::fabs(s), s > 0 ? 1.0f : -1.0f)));
}

void GameScoreLayer::calculateScoreStarAnimated() {
    static const char* const kStars[6] = {"effect_star_1.png", "effect_star_2.png",
                                          "effect_star_3.png", "effect_star_4.png",
                                          "effect_star_5.png", "effect_star_6.png"};
    for (int k = 0; k < 3; ++k) {
        // 100 is not a multiple of 6, so the first four pictures come up 17 times in 100 and the
        // last two 16 times.
        const int index = percentDrawIndex(6);
        const Rect rect = index < 5 ? Rect(0, 0, 140, 127) : Rect(0, 0, 54, 50);
        Sprite* star = Sprite::create(kStars[index], rect);
        if (!star) continue;
        star->setScale(0.4f);
        star->setPosition(bottleMouth());
        m_bottle->addChild(star, 100);
        throwOff(star, 1.2f, 200, 200, 400, 400);
        // The star starts at depth 100 behind the glass, and 0.02 s later moves to 400 in front of
        // it, so it seems to come out of the mouth.
        star->runAction(Sequence::create(
            DelayTime::create(0.02f),
            CallFuncN::create(this, callfuncN_selector(GameScoreLayer::reorderCalculateStar))));
    }
}

Sprite* GameScoreLayer::makeFlyingCarrot(const String* metaName) {
    Sprite* carrot = Sprite::create(metaName->getString());
    if (!carrot) return nullptr;
    carrot->setPosition(bottleMouth());
    m_bottle->addChild(carrot, 200);
    return carrot;
}

// Handles the carrot at m_tallyIndex. An unknown ID or a missing picture shows no carrot, yet the
// stars fly and the counters advance, so the totals are still reached.
void GameScoreLayer::calculateScoreAnimated() {
    calculateScoreStarAnimated();
    const String* id = m_carrots->at<String>(m_tallyIndex);
    CarrotTypeData* row =
        id ? CarrotTypeManager::sharedCarrotTypeManager()->carrotTypeDataByID(id) : nullptr;
    if (row) {
        ENGINE_ASSERT(row->getMetaName() != nullptr, "carrotTypeData metaName should not be NULL");
    }
    if (row && row->getMetaName()) {
        const String* card = row->getCardTypeID();
        if (card && !card->getString().empty() && m_firstGainCards->hasKey(card->getString())) {
            // Removing the key makes later carrots with the same card fly off normally, so a card
            // gets one showcase.
            m_firstGainCards->removeObjectForKey(card->getString());
            if (Sprite* carrot = makeFlyingCarrot(row->getMetaName())) startShowcase(carrot);
        } else if (Sprite* carrot = makeFlyingCarrot(row->getMetaName())) {
            throwOff(carrot, 1.2f, 200, 200, 400, 400);
            carrot->runAction(Sequence::create(
                DelayTime::create(0.02f),
                CallFuncN::create(this,
                                  callfuncN_selector(GameScoreLayer::reorderCalculateCarrot))));
        }
    }
    updateCounters(m_tallyIndex + 1);
}

// Freezes the tally and the bottle, then takes the carrot to the middle of the window over a dark
// sheet. The later steps hang on the carrot's own actions, which keep running while the layer is
// paused.
void GameScoreLayer::startShowcase(Sprite* carrot) {
    m_showcaseRunning = true;
    carrot->runAction(Sequence::create(
        DelayTime::create(0.05f),
        CallFuncN::create(this, callfuncN_selector(GameScoreLayer::reorderCalculateCarrotTop))));
    pauseSchedulerAndActions();
    // Pausing the layer does not reach its children, so sprites in flight are stopped one by one.
    // The sheet is added after this loop and can therefore still fade in.
    for (Node* child : m_bottle->getChildren()) {
        if (child != carrot) child->pauseSchedulerAndActions();
    }
    const Size window = Director::getInstance()->getWinSize();
    // The carrot and the sheet are children of the bottle, so the window's centre is converted to
    // its coordinates.
    const Vec2 centre = m_bottle->convertToNodeSpace(Vec2(window.width / 2, window.height / 2));
    Sprite* sheet = makeDarkSheet(window);
    sheet->setPosition(centre);
    sheet->setOpacity(0);
    // Depth 600 covers the bottle and the flying sprites at up to 500; the carrot rises to 700
    // just as the sheet starts to fade in.
    m_bottle->addChild(sheet, 600, kDarkSheetTag);
    sheet->runAction(Sequence::create(DelayTime::create(0.05f), FadeIn::create(0.2f)));
    carrot->runAction(Sequence::create(
        MoveTo::create(0.4f, centre),
        CallFuncN::create(this,
                          callfuncN_selector(GameScoreLayer::calculateScoreSpecialAnimated))));
}

// Holds the carrot in the middle for 1.5 s with a glow turning behind it at 300 degrees a second.
void GameScoreLayer::calculateScoreSpecialAnimated(Node* node) {
    GameSound::playEffect("score_card_first_effect.mp3");
    Sprite* aureola = gameSprite("score_aureola.png");
    if (aureola) {
        const Size size = node->getContentSize();
        aureola->setPosition(size.width / 2, size.height / 2);
        node->addChild(aureola, -1);
        aureola->runAction(RepeatForever::create(RotateBy::create(0.01f, 3)));
    }
    node->runAction(Sequence::create(
        DelayTime::create(1.5f),
        CallFuncN::create(this,
                          callfuncN_selector(GameScoreLayer::calculateScoreSpecialAnimatedEnd))));
}

void GameScoreLayer::calculateScoreSpecialAnimatedEnd(Node* node) {
    // Has to be cleared before setBottleState below, which returns early while it is set.
    m_showcaseRunning = false;
    resumeSchedulerAndActions();
    for (Node* child : m_bottle->getChildren()) child->resumeSchedulerAndActions();
    node->removeAllChildren(true);
    m_bottle->removeChildByTag(kDarkSheetTag, true);
    // Back to the depth of ordinary carrots, so a showcase that follows soon can cover this one
    // with its sheet.
    m_bottle->reorderChild(node, 500);
    throwOff(node, 1, 100, 300, 100, 400);
    // Takes up a press or release that happened during the showcase.
    setBottleState(m_pressing);
}

// Shared end of the flights. The endless spin would not finish by itself, so the actions are
// stopped before the sprite is removed.
void GameScoreLayer::calculateScoreAnimatedEnd(Node* node) {
    node->stopAllActions();
    node->removeFromParent(true);
}

void GameScoreLayer::reorderCalculateCarrotTop(Node* node) { m_bottle->reorderChild(node, 700); }
void GameScoreLayer::reorderCalculateCarrot(Node* node) { m_bottle->reorderChild(node, 500); }
void GameScoreLayer::reorderCalculateStar(Node* node) { m_bottle->reorderChild(node, 400); }

// Shows the share of each total that the flown carrots stand for, rounded down. A total of 7 over
// 3 carrots reads 2, 4, then 7, so the last carrot brings the exact figure.
void GameScoreLayer::updateCounters(unsigned flown) {
    const unsigned values[6] = {m_totals.seedlingCount, m_totals.matureCount,
                                m_totals.witherCount,   m_totals.cardCount,
                                m_totals.maxCombo,      m_totals.gainedDiamondCount};
    const std::uint64_t n = m_carrots->count();
    for (int k = 0; k < 6; ++k) {
        // The product is taken in 64 bits, since a large total times the carrot count can pass 32
        // bits.
        const std::uint64_t shown = n == 0 ? values[k] : flown * std::uint64_t{values[k]} / n;
        m_counters[k]->setString(std::to_string(shown));
    }
}

// Reads the figure back from the label, so it gives what is on screen and not the final total; k
// must be 0 to 5.
unsigned GameScoreLayer::counterValue(int k) const {
    return static_cast<unsigned>(std::stoul(m_counters[k]->getString()));
}

// Lets copies of the button pictures jump out of the bottle to where the real buttons wait,
// hidden, in the menu.
void GameScoreLayer::menuShowAnimated() {
    // Uses the resting height instead of bottleMouth(), because m_pressing stays set if the finger
    // was still down when the tally ended.
    const Vec2 mouth(m_bottle->getContentSize().width / 2 + 30,
                     m_bottle->getContentSize().height - 40);
    for (MenuItemSprite* button :
         {m_homeButton, m_retryButton, m_shopButton, m_rankingButton, m_albumButton}) {
        auto* normal = dynamic_cast<Sprite*>(button->getNormalImage());
        if (!normal) continue;
        Sprite* flyer = Sprite::createWithSpriteFrame(normal->displayFrame());
        if (!flyer) continue;
        flyer->setOpacity(0);
        flyer->setPosition(mouth);
        m_bottle->addChild(flyer, 200);
        const Vec2 target =
            m_bottle->convertToNodeSpace(convertToWorldSpace(button->getPosition()));
        // The zero-length fade makes the copy visible just as it jumps, and the flight ends after
        // 0.5 + 0.3 = 0.8 s. The delay before menuShowAnimatedEnd below must match, or the buttons
        // would blink or appear twice.
        flyer->runAction(Sequence::create(
            DelayTime::create(0.5f), FadeTo::create(0, 255), JumpTo::create(0.3f, target, 50, 1),
            CallFuncN::create(this,
                              callfuncN_selector(GameScoreLayer::calculateScoreAnimatedEnd))));
        flyer->runAction(Sequence::create(
            DelayTime::create(0.02f),
            CallFuncN::create(this, callfuncN_selector(GameScoreLayer::reorderCalculateCarrot))));
    }
    runAction(Sequence::create(
        DelayTime::create(0.8f),
        CallFuncN::create(this, callfuncN_selector(GameScoreLayer::menuShowAnimatedEnd))));
}

void GameScoreLayer::addPulseEffect(MenuItemSprite* button) {
    Sprite* pulse = gameSprite("score_item_flash_effect.png");
    if (!pulse) return;
    const Size size = button->getContentSize();
    pulse->setPosition(size.width / 2, size.height / 2);
    pulse->setOpacity(0);
    // The tag lets the button's handler find the pulse and remove it once the player has opened
    // that popup.
    button->addChild(pulse, -1, kPulseEffectTag);
    runFlashPulse(pulse);
}

// Swaps the copies for the real menu, reveals the rank and marks what is new. The two flags in the
// user record are read here and cleared at the end, so the same news is not announced again after
// the next round.
void GameScoreLayer::menuShowAnimatedEnd(Node*) {
    m_menu->setVisible(true);
    m_bottleHint->setVisible(false);
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    if (record->newItemUnlocked) addPulseEffect(m_shopButton);
    if (record->newRankReached) addPulseEffect(m_rankingButton);
    m_mouthFlash->setVisible(true);
    runFlashPulse(m_mouthFlash, true);
    // The list's type is spelled out because sprites and a label share no type that could be
    // deduced. The label may be null.
    for (Node* node : std::initializer_list<Node*>{m_rankPlate, m_rankLabel, m_groupEmblem})
        if (node) node->runAction(FadeIn::create(0.2f));

    RankTypeData* rank =
        RankTypeManager::sharedRankTypeManager()->rankTypeDataWithScore(m_finalScore);
    unsigned group = rank ? rank->getRankGroupIndex() : 1;
    // Group indexes are 1-based; a row without one shows the first group's emblem.
    if (group == 0) group = 1;
    // The 0.2 s wait lets the emblem fade in first. Groups count from 1 in the rank table and from
    // 0 in the animation, so group 3 is passed as 2.
    m_groupEmblem->runAction(Sequence::create(
        DelayTime::create(0.2f),
        Animate::create(makeRankGroupUnlockAnimation(group - 1, m_groupEmblem->getContentSize()))));
    GameSound::playEffect("score_rank_group_appear_effect.mp3");

    if (record->newRankReached) {
        m_newRankTip->setVisible(true);
        m_newRankTip->setOpacity(0);
        m_newRankTip->setScale(0.2f);
        // 1.9 s is the emblem's 0.2 s fade plus 17 frames of 0.1 s, so the tip and its sound come
        // as the unlock animation ends.
        m_newRankTip->runAction(Sequence::create(
            DelayTime::create(1.9f), Spawn::create(ScaleTo::create(0.5f, 1), FadeIn::create(0.5f)),
            DelayTime::create(1), FadeOut::create(0.5f)));
        runAction(Sequence::create(
            DelayTime::create(1.9f),
            CallFunc::create(this, callfunc_selector(GameScoreLayer::newRankSoundEffect))));
    }
    record->newRankReached = false;
    record->newItemUnlocked = false;
}

void GameScoreLayer::newRankSoundEffect() {
    GameSound::playEffect("score_new_rank_appear_effect.mp3");
}

// Stops the music after the change of screen has begun; if the next screen cannot be made, this
// one stays and its music plays on.
void GameScoreLayer::leaveBy(bool (*go)()) {
    if (!go()) return;
    if (UserDataManager::sharedUserDataManager()->isPlayMusic()) GameSound::stopBackgroundMusic();
}

void GameScoreLayer::homeButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    leaveBy(GameSceneFlow::goHome);
}

void GameScoreLayer::retryButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    leaveBy(GameSceneFlow::goPlay);
}

// The wheel is made before suspend(), so a failure leaves this screen usable. Its cancel event
// calls onCloseShopLayer, which wakes the layer again.
void GameScoreLayer::shopButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    GameLotteryLayer* wheel = GameLotteryLayer::layer(true);
    if (!wheel) return;
    suspend();
    wheel->setCancelEvent(this, callfuncO_selector(GameScoreLayer::onCloseShopLayer));
    wheel->show();
    if (Node* pulse = m_shopButton->getChildByTag(kPulseEffectTag)) pulse->removeFromParent(true);
}

void GameScoreLayer::rankingButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    GameLocalRankingLayer* ranking = GameLocalRankingLayer::localRankingLayer();
    if (!ranking) return;
    suspend();
    // Paired with m_ranking.close() in onCloseLocalRankingLayer; the album's open and close work
    // the same way.
    m_ranking.open(ranking, this);
    ranking->show();
    if (Node* pulse = m_rankingButton->getChildByTag(kPulseEffectTag))
        pulse->removeFromParent(true);
}

void GameScoreLayer::albumButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    GameAlbumLayer* album = GameAlbumLayer::albumLayer();
    if (!album) return;
    suspend();
    m_album.open(album, this);
    album->show();
}

void GameScoreLayer::onCloseAlbumLayer(GameAlbumLayer*) {
    m_album.close();
    resume();
    // The album stopped the music when it closed.
    GameSound::playBackgroundMusic("scoreBack.mp3");
}

void GameScoreLayer::onCloseShopLayer(Object*) { resume(); }
void GameScoreLayer::onCloseLocalRankingLayer(GameLocalRankingLayer*) {
    m_ranking.close();
    resume();
}

// A second call does nothing, so one resume() undoes it. The menu buttons that lead here appear
// after the tally, so this pause does not overlap with a showcase's own pause and resume.
void GameScoreLayer::suspend() {
    if (m_suspended) return;
    m_suspended = true;
    unregisterWithTouchDispatcher();
    m_menu->setEnabled(false);
    pauseTree(this);
}

void GameScoreLayer::resume() {
    if (!m_suspended) return;
    m_suspended = false;
    // Touches are registered again just when the layer is on stage with touch enabled; otherwise
    // it would receive touches while off screen.
    if (isTouchEnabled() && isRunning()) registerWithTouchDispatcher();
    m_menu->setEnabled(true);
    resumeTree(this);
}

// Writes bare keys, so the caller must have an object open in the writer and close it afterwards.
void GameScoreLayer::writeDriverState(JsonWriter& json) const {
    json.key("phase").value(m_phase);
    json.key("tallyIndex").value(m_tallyIndex);
    json.key("carrotCount").value(static_cast<unsigned>(m_carrots->count()));
    json.key("pressing").value(m_pressing);
    json.key("showcaseRunning").value(m_showcaseRunning);
    json.key("suspended").value(m_suspended);
    json.key("counters").beginArray();
    for (const LabelBMFont* counter : m_counters) json.value(counter->getString());
    json.endArray();
    json.key("finalScore").value(m_finalScore);
    json.key("rankDescription").value(m_rankLabel ? m_rankLabel->getString() : std::string());
    json.key("menuVisible").value(m_menu->isVisible());
}
