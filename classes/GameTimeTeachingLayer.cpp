/*
 * Drives the add-time lesson as a chain of steps, in which timed steps speak and then hand over to
 * steps that wait for a tap on the item. The tap handler raises the bar's percentage, plays the
 * flash, and picks the next step from the double-tap flags. A late second tap loops back to step
 * 4, while a quick one leads through the closing lines to the exit. The drain tick and the taps
 * share one percentage, clamped between the floor and 100. init must have succeeded before any
 * step runs, because the steps use the bar, finger and flash without null checks.
 */
#include "GameTimeTeachingLayer.h"

#include <algorithm>
#include <cmath>

#include "GameFrameAnimation.h"
#include "GamePlayTimeProgressBar.h"
#include "GameSceneFlow.h"
#include "GameSound.h"
#include "GameSprites.h"
#include "ItemTypeManager.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/system/DeviceClock.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

const Vec2 kItemPosition(570, 888);
const Vec2 kFingerPosition(615, 880);
constexpr float kTickInterval = 0.01f;
constexpr unsigned kItemTeachingFromRank = 17;
const std::vector<std::string> kItemLines = {"在游戏过程中，可以使用时间道具",
                                             "尝试点击右边的道具按钮"};
const std::vector<std::string> kDoubleTapLines = {"使用时间道具可以获得额外的游戏时间",
                                                  "尝试连续点击右边的道具按钮"};
const std::vector<std::string> kEndLines = {"连续使用时间道具可以快速回复时间",
                                            "活用时间道具可以得到更高的分数",
                                            "还可以延长和豆芽仔的玩耍时间", "加油吧"};
// Steps 3 and 5 and doubleTapFailed repeat these texts as literals, so a wording changed there
// must be changed here too, or the prepared line is not the one shown.
const std::vector<std::string> kTimeJudgmentLines = {"Good！", "太慢了！"};

}  // namespace

GameTimeTeachingLayer* GameTimeTeachingLayer::layer(bool playAfterwards) {
    return createAutoreleased<GameTimeTeachingLayer>(playAfterwards);
}

bool GameTimeTeachingLayer::init(bool playAfterwards) {
    // Comes first because the lines prepared further down are meant for the boxes made here.
    if (!initFrame(playAfterwards, "time_teaching_back.png")) return false;
    m_percentage = 100;
    m_doubleTapPhase = false;
    m_firstTapPending = false;
    m_firstTapTime = 0;

    m_timeBar = GamePlayTimeProgressBar::layer();
    if (!m_timeBar) return false;
    m_timeBar->setProgressPosition(Director::getInstance()->getWinSize().width * 0.5f, 985);
    addChild(m_timeBar);

    m_finger = gameSprite("score_finger.png");
    m_finger->setPosition(0, 0);
    m_finger->setOpacity(0);
    m_finger->setVisible(false);
    addChild(m_finger, 200);

    // Without the item's row there is no button, and the script waits at step 2.
    if (ItemTypeData* item =
            ItemTypeManager::sharedItemTypeManager()->plainItemTypeDataByID("2001")) {
        const std::string icon = item->getIconImage() ? item->getIconImage()->getString() : "";
        m_itemButton = MenuItemImage::create(
            icon, icon, this, menu_selector(GameTimeTeachingLayer::onUseAddTimeItem));
    }
    if (m_itemButton) {
        m_itemButton->setPosition(kItemPosition);
        if (Sprite* box = Sprite::create("add_time_item_box.png")) {
            Size size = m_itemButton->getContentSize();
            box->setPosition(size.width * 0.5f, size.height * 0.5f);
            m_itemButton->addChild(box);
        }
        // The menu sits at the origin so that the button's position counts in the layer's own
        // coordinates. It starts disabled, and step 2 is the first to accept a tap.
        m_itemMenu = Menu::create(m_itemButton);
        m_itemMenu->setPosition(0, 0);
        m_itemMenu->setEnabled(false);
        addChild(m_itemMenu);
    }

    // Placed exactly where the button is, since the flash stands in for the button while the menu
    // is hidden.
    m_useEffect = gameSprite("add_time_item_effect_1.png");
    m_useEffect->setPosition(kItemPosition);
    m_useEffect->setVisible(false);
    addChild(m_useEffect);

    for (const auto* lines : {&kItemLines, &kDoubleTapLines, &kEndLines}) {
        prepareTeachingInfo(*lines, true);
    }
    prepareTeachingInfo(kTimeJudgmentLines, false);
    // The bound is inclusive, so 17 - 1 = 16 hides the item tutorial's button up to rank 16 and
    // shows it from 17, the same limit step 6 uses. The cast comes before the subtraction to keep
    // it signed.
    addTeachingButtons({"to_teaching_button_normal.png", Vec2(172, 202), Teaching::Basic, -1},
                       {"to_item_teaching_button_normal.png", Vec2(472, 218), Teaching::Item,
                        static_cast<long>(kItemTeachingFromRank) - 1});

    return true;
}

// -- The script ------------------------------------------------------------------------------

void GameTimeTeachingLayer::startTeachingStep1() {
    setTeachingStep(1);
    m_timeBar->startAnimated();
    schedule(schedule_selector(GameTimeTeachingLayer::refreshTimeProgressBarPercentage),
             kTickInterval);
    refreshTeachingInfoWithArray(kItemLines, true);
    // The wait is a timer of its own, not tied to the end of the speech, so longer or additional
    // lines need a longer delay here.
    runAfter(6, [this] { startTeachingStep2(); });
}

void GameTimeTeachingLayer::startTeachingStep2() {
    setTeachingStep(2);
    setItemMenuEnabled(true);
    showPulsingFinger(0.5f);
}

void GameTimeTeachingLayer::startTeachingStep3() {
    setTeachingStep(3);
    setItemMenuEnabled(false);
    hideFinger();
    refreshTeachingInfoWithArray({"Good！"}, false);
    refreshTeachingInfoWithArray(kDoubleTapLines, true);
    runAfter(6, [this] { startTeachingStep4(); });
}

// Also the retry entry after a failed double tap, so it clears the pending tap and its time and
// each attempt starts fresh.
void GameTimeTeachingLayer::startTeachingStep4() {
    setTeachingStep(4);
    setItemMenuEnabled(true);
    showPulsingFinger(0.2f);
    m_doubleTapPhase = true;
    m_firstTapPending = false;
    m_firstTapTime = 0;
}

void GameTimeTeachingLayer::startTeachingStep5() {
    setTeachingStep(5);
    setItemMenuEnabled(false);
    hideFinger();
    // Must be cleared before the running flash ends: useAddTimeItemAnimatedEnd reads it and would
    // otherwise enable the menu again during the closing lines.
    m_doubleTapPhase = false;
    m_firstTapPending = false;
    m_firstTapTime = 0;
    refreshTeachingInfoWithArray({"Good！"}, false);
    refreshTeachingInfoWithArray(kEndLines, true);
    runAfter(14, [this] { startTeachingStep6(); });
}

void GameTimeTeachingLayer::startTeachingStep6() {
    setTeachingStep(6);
    if (isLeaving()) return;  // left by a button while the mask closes: nothing is recorded
    recordTeachingFinished();
    if (!isPlayAfterwards()) {
        exitTeaching();
        return;
    }
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    // With play to follow, rank 16 goes straight to play; rank 17 goes to the item tutorial first,
    // unless that one is already finished.
    if (record->getUserRank() < kItemTeachingFromRank || record->isItemTeachingFinished()) {
        leaveBy(GameSceneFlow::goPlayAfterLoading);
    } else {
        leaveBy([] { return GameSceneFlow::goTeaching(GameSceneFlow::Teaching::Item, true); });
    }
}

void GameTimeTeachingLayer::recordTeachingFinished() {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    if (!record->isTimeTeachingFinished()) record->finishTimeTeaching();
}

// -- The bar and the item --------------------------------------------------------------------

void GameTimeTeachingLayer::refreshTimeProgressBarPercentage(float dt) {
    // The drain rests while the bar animates a gain, so the tick does not overwrite the animation
    // with its own value.
    if (m_timeBar->isInAddTimeAnimated()) return;
    // The tick's interval is shorter than a frame, so it comes once a frame: the drain follows
    // the time that passed, not the number of calls.
    m_percentage = std::max(kFloorPercentage, m_percentage - kDrainPerSecond * dt);
    m_timeBar->setProgressPercentage(m_percentage);
}

void GameTimeTeachingLayer::onUseAddTimeItem(Object*) {
    GameSound::playEffect("add_time_item_effect.mp3");
    startUseAddTimeItemAnimated();
    // A use at 50 gives about 63.3, one at 95 stops at 100. The bar is given the resulting total,
    // not the gain.
    m_percentage = std::min(100.0f, m_percentage + kAddPercentage);
    m_timeBar->startAddTimeAnimated(m_percentage);

    if (!m_doubleTapPhase) {
        m_judgments.push_back("single");
        startTeachingStep3();
        return;
    }
    // Clock readings are cut to whole numbers before they are compared: 10.9 and 11.8 become 10
    // and 11, a difference of 1, which counts as a double tap. Readings of 10.9 and 12.0 differ by
    // 2 and do not; the bar still gains, and the timer set by the first tap gives the verdict.
    const auto now = static_cast<std::int64_t>(std::floor(DeviceClock::getInstance().now()));
    if (!m_firstTapPending) {
        m_firstTapPending = true;
        m_firstTapTime = now;
        // This timer is not cancelled by a successful second tap; step 5 clears the pending flag,
        // and doubleTapFailed then returns at once.
        runAfter(1.1f, [this] { doubleTapFailed(); });
    } else if (now - m_firstTapTime <= 1) {
        m_judgments.push_back("double");
        startTeachingStep5();
    }
}

void GameTimeTeachingLayer::startUseAddTimeItemAnimated() {
    if (m_itemMenu) {
        // Blocks taps until the flash ends, so the second tap of a double tap can only come after
        // the first flash.
        m_itemMenu->setEnabled(false);
        m_itemMenu->setVisible(false);
    }
    m_useEffect->setVisible(true);
    Animation* flash =
        frameAnimation("add_time_item_effect_%d.png", 9, m_useEffect->getContentSize(), 0.05f);
    m_useEffect->stopAllActions();
    m_useEffect->runAction(Sequence::create(
        Animate::create(flash), CallFunc::create([this] { useAddTimeItemAnimatedEnd(); })));
}

void GameTimeTeachingLayer::useAddTimeItemAnimatedEnd() {
    if (m_itemMenu) {
        // After the single tap the menu comes back visible but disabled, and stays so until step 4
        // enables it.
        if (m_doubleTapPhase) m_itemMenu->setEnabled(true);
        m_itemMenu->setVisible(true);
    }
    m_useEffect->setVisible(false);
}

void GameTimeTeachingLayer::doubleTapFailed() {
    if (!m_firstTapPending) return;
    m_judgments.push_back("tooSlow");
    refreshTeachingInfoWithArray({"太慢了！"}, false);
    m_firstTapPending = false;
    setItemMenuEnabled(false);
    hideFinger();
    runAfter(2, [this] { startTeachingStep4(); });
}

void GameTimeTeachingLayer::setItemMenuEnabled(bool enabled) {
    if (m_itemMenu) m_itemMenu->setEnabled(enabled);
}

void GameTimeTeachingLayer::showPulsingFinger(float halfBeat) {
    m_finger->stopAllActions();
    m_finger->setPosition(kFingerPosition);
    // A pulse stopped midway leaves a scale between 0.7 and 1, so it is reset before the new one
    // starts. One full pulse lasts two half beats: 1 s in step 2, 0.4 s in step 4.
    m_finger->setScale(1);
    m_finger->setOpacity(255);
    m_finger->setVisible(true);
    m_finger->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(halfBeat, 0.7f), ScaleTo::create(halfBeat, 1))));
}

void GameTimeTeachingLayer::hideFinger() {
    m_finger->stopAllActions();
    m_finger->setVisible(false);
}

// -- Background ------------------------------------------------------------------------------

void GameTimeTeachingLayer::GameApplicationDidEnterBackground(Object*) {
    GameSound::pauseAllEffects();
}

void GameTimeTeachingLayer::GameApplicationWillEnterForeground(Object*) {
    GameSound::resumeAllEffects();
}

void GameTimeTeachingLayer::writeTeachingState(JsonWriter& json) const {
    json.key("percentage").value(m_percentage);
    json.key("itemButton").value(m_itemButton != nullptr);
    json.key("itemMenuEnabled").value(m_itemMenu != nullptr && m_itemMenu->isEnabled());
    json.key("doubleTapPhase").value(m_doubleTapPhase);
    json.key("firstTapPending").value(m_firstTapPending);
    json.key("finger").value(m_finger->isVisible());
    json.key("judgments").beginArray();
    for (const std::string& judgment : m_judgments) json.value(judgment);
    json.endArray();
}
