/*
 * Runs the basic tutorial as a chain of numbered steps, each started by a timer on the layer, by a
 * report from the carrot or by the end of a pulled carrot's picture. Touches go through m_claims
 * to the carrot in the hole; its reports come back through the delegate methods, which choose what
 * follows from m_progress: 1 for the first carrot, 2 to 5 for the practice pulls, then one value
 * for each of the two lessons. The hole holds at most one carrot, and m_progress has to be set
 * before a carrot is made, since that carrot's reports are read against it.
 */
#include "GameTeachingLayer.h"

#include <cstdio>

#include "CarrotSeedlingTypeManager.h"
#include "CarrotTypeManager.h"
#include "GameRandom.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

const Vec2 kCarrotPosition(440, 378);
const Vec2 kFingerStart(500, 356);
const Vec2 kFingerEnd(500, 506);
constexpr float kPictureScale = 0.67f;

const std::vector<std::string> kWaitLines = {"等待叶子长大变成熟", "长大的叶子会发光",
                                             "用手指把豆芽仔拔出来"};
const std::vector<std::string> kComboLines = {"太棒了！", "连续拔出豆芽仔可以进入combo状态",
                                              "维持combo状态可以获得时间帮助"};
const std::vector<std::string> kTimeCarrotLines = {
    "在时间道具消失前拔到他", "可以增加3秒的游戏时间", "维持combo状态还可以获得幸运星"};
const std::vector<std::string> kLuckyStarLines = {
    "在幸运星消失前拔到他", "界面上所有的萝卜会连带一同拔起来", "你很优秀，go ahead！"};
const std::vector<std::string> kPracticeLines = {"你拔到了一株豆芽仔", "让我们再拔四株练习看看吧"};
// Holds the same strings as the literals that the steps and onCarrotPulledOut show in the lower
// box. A literal changed there has to be changed here too, or it is no longer prepared at set-up.
const std::vector<std::string> kBasicJudgmentLines = {"刚刚好！", "非常好！！", "太早了！",
                                                      "太迟了！", "wow！",      "赞！"};

// The picture of a pulled carrot that is not kept: it rises, is held, fades, then `then` runs
// (when given) and the picture goes.
FiniteTimeAction* riseAndFade(GameTeachingLayer* layer, std::function<void()> then) {
    // The times add up to 0.1 + 1.5 + 0.3 = 1.9 s, so `then` starts its step 1.9 s after the pull.
    // The sequence belongs on the picture and not on the carrot, whose actions are stopped when it
    // is cleared at the pull.
    return Sequence::create(
        {MoveBy::create(0.1f, Vec2(0, 100)), DelayTime::create(1.5f), FadeOut::create(0.3f),
         then ? CallFunc::create(std::move(then)) : nullptr,
         CallFuncN::create([layer](Node* node) { layer->carrotPulledOutAnimatedEnd(node); })});
}

}  // namespace

GameTeachingLayer* GameTeachingLayer::layer(bool playAfterwards) {
    return createAutoreleased<GameTeachingLayer>(playAfterwards);
}

bool GameTeachingLayer::init(bool playAfterwards) {
    if (!initFrame(playAfterwards, "teaching_back.png")) return false;
    m_progress = 1;
    m_carrotLayer = Layer::create();
    // Has to stay at the origin: touchBegan compares the carrot's box, given in this layer's
    // coordinates, with the touch location without converting either.
    m_carrotLayer->setPosition(0, 0);
    addChild(m_carrotLayer);
    // Added after the carrot layer at the same z-order, so it draws in front of the carrot.
    // Without the image the tutorial still runs.
    if (Sprite* rim = Sprite::create("teaching_hole_front.png")) {
        rim->setPosition(440, 356);
        addChild(rim);
    }
    for (const auto* lines :
         {&kWaitLines, &kComboLines, &kTimeCarrotLines, &kLuckyStarLines, &kPracticeLines}) {
        prepareTeachingInfo(*lines, true);
    }
    prepareTeachingInfo(kBasicJudgmentLines, false);
    preloadCarrots();
    // The item button is hidden up to rank 16 and the time button up to rank 9, so they first show
    // at ranks 17 and 10.
    addTeachingButtons({"to_item_teaching_button_normal.png", Vec2(472, 218), Teaching::Item, 16},
                       {"to_time_teaching_button_normal.png", Vec2(172, 214), Teaching::Time, 9});
    return true;
}

// -- The script ------------------------------------------------------------------------------

void GameTeachingLayer::startTeachingStep1() {
    // Step 1 is passed through at once: getTeachingStep() already reads 2 when startTeaching()
    // returns.
    setTeachingStep(1);
    startTeachingStep2();
}

void GameTeachingLayer::startTeachingStep2() {
    setTeachingStep(2);
    refreshTeachingInfoWithArray(kWaitLines, true);
    runAfter(3, [this] { startTeachingStep3(); });
}

void GameTeachingLayer::startTeachingStep3() {
    setTeachingStep(3);
    // No timer follows here; the script now waits for onCarrotMature, which leads to step 4, where
    // touches are first enabled.
    generateCarrotWithSeedlingTypeID("1", true);
}

void GameTeachingLayer::startTeachingStep4() {
    setTeachingStep(4);
    enableTouches(true);
    showFinger();
}

void GameTeachingLayer::startTeachingStep5() {
    setTeachingStep(5);
    // Runs again for every new practice carrot that follows a pull, until the fifth good pull
    // leads to step 6. Touches are still on from step 4, so they are not enabled here.
    generateCarrotWithSeedlingTypeID("1", false);
}

void GameTeachingLayer::startTeachingStep6() {
    setTeachingStep(6);
    // Touches stay off until the lesson carrot reports that it is mature (step 8, later step 11),
    // so a lesson carrot cannot be pulled by touch while it is still growing.
    enableTouches(false);
    refreshTeachingInfoWithArray(kComboLines, true);
    runAfter(10, [this] { startTeachingStep7(); });
}

void GameTeachingLayer::startTeachingStep7() {
    setTeachingStep(7);
    // From here a pull takes the lesson branch of onCarrotPulledOut whatever its growth stage, and
    // maturity leads to step 8 instead of step 4.
    m_progress = kTimeCarrotLesson;
    generateCarrotWithSeedlingTypeID("5", true);
}

void GameTeachingLayer::startTeachingStep8() {
    setTeachingStep(8);
    enableTouches(true);
    showFinger();
}

void GameTeachingLayer::startTeachingStep9() {
    setTeachingStep(9);
    enableTouches(false);
    refreshTeachingInfoWithArray(kTimeCarrotLines, true);
    refreshTeachingInfoWithArray({"wow！"}, false);
    runAfter(10, [this] { startTeachingStep10(); });
}

void GameTeachingLayer::startTeachingStep10() {
    setTeachingStep(10);
    m_progress = kLuckyStarLesson;
    generateCarrotWithSeedlingTypeID("4", true);
}

void GameTeachingLayer::startTeachingStep11() {
    setTeachingStep(11);
    enableTouches(true);
    showFinger();
}

void GameTeachingLayer::startTeachingStep12() {
    setTeachingStep(12);
    enableTouches(false);
    refreshTeachingInfoWithArray(kLuckyStarLines, true);
    refreshTeachingInfoWithArray({"赞！"}, false);
    runAfter(11, [this] { startTeachingStep13(); });
}

void GameTeachingLayer::startTeachingStep13() {
    setTeachingStep(13);
    leadOnAfterTeaching();
}

void GameTeachingLayer::recordTeachingFinished() {
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    if (!record->isBasicTeachingFinished()) record->finishBasicTeaching();
}

// -- The carrot ------------------------------------------------------------------------------

void GameTeachingLayer::generateCarrotWithSeedlingTypeID(const char* seedlingID, bool stayMature) {
    clearCarrot();
    GamePlayCarrot* carrot = GamePlayCarrot::carrot(String::create(seedlingID));
    if (!carrot) {
        // The hole then stays empty and the script goes no further, because the next step waits
        // for a report that only a carrot can give.
        logMessage(LogLevel::Error, "tutorial: no carrot of seedling \"%s\"", seedlingID);
        return;
    }
    m_carrot = carrot;
    carrot->setStayMature(stayMature);
    carrot->setPosition(kCarrotPosition);
    // The delegate and the place in the tree are set before born(), so a report made as early as
    // that call already arrives here.
    carrot->setDelegate(this);
    m_carrotLayer->addChild(carrot);
    carrot->born();
}

void GameTeachingLayer::clearCarrot() {
    if (!m_carrot) return;
    GamePlayCarrot* carrot = m_carrot;
    // The member and the delegate are reset before the carrot leaves the tree, so nothing it does
    // on the way out can report back or be reached through m_carrot. Removal may destroy the
    // carrot, so callers must not use it afterwards unless they hold a Ref.
    m_carrot = nullptr;
    carrot->setDelegate(nullptr);
    carrot->stopAllActions();
    carrot->removeFromParent();
}

void GameTeachingLayer::carrotPulledOutAnimatedEnd(Node* node) {
    // Called as the last action of the picture's own sequence. Mature practice pictures do not
    // come here; they stay in the row where they land.
    node->stopAllActions();
    node->removeFromParent();
}

void GameTeachingLayer::preloadCarrots() {
    // Made and dropped at once: their frames, their page and the pictures of their three
    // kinds are then loaded before the first frame that shows them.
    for (const char* seedlingID : {"1", "4", "5"}) {
        // A seedling that cannot be made is only passed over here;
        // generateCarrotWithSeedlingTypeID logs it when the script needs it.
        GamePlayCarrot* carrot = GamePlayCarrot::carrot(String::create(seedlingID));
        if (!carrot) continue;
        CarrotSeedlingTypeData* seedling =
            CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager()
                ->carrotSeedlingTypeDataByID(seedlingID);
        if (!seedling) continue;
        for (String* kindID :
             {seedling->getSeedlingCarrotTypeID(), seedling->getMatureCarrotTypeID(),
              seedling->getWitherCarrotTypeID()}) {
            CarrotTypeData* kind =
                CarrotTypeManager::sharedCarrotTypeManager()->carrotTypeDataByID(kindID);
            if (kind && kind->getMetaName())
                static_cast<void>(Sprite::create(kind->getMetaName()->getString()));
        }
    }
}

void GameTeachingLayer::showFinger() {
    // Keeps a single hint on the screen: without this, a second call would lose the pointer to the
    // first finger and leave it looping.
    removeFinger();
    m_finger = Sprite::create("score_finger.png");
    if (!m_finger) return;
    m_finger->setPosition(kFingerStart);
    // The finger moves up 150 points and fades out over the same 1.6 s, so it vanishes as it
    // arrives. The callback then puts it back at the start at full opacity; without that the next
    // rounds would be invisible and have no distance to move.
    m_finger->runAction(RepeatForever::create(
        Sequence::create({Spawn::create({MoveTo::create(1.6f, kFingerEnd), FadeOut::create(1.6f)}),
                          CallFuncN::create([](Node* finger) {
                              finger->setPosition(kFingerStart);
                              finger->setOpacity(255);
                          })})));
    addChild(m_finger);
}

void GameTeachingLayer::removeFinger() {
    if (!m_finger) return;
    m_finger->removeFromParent();
    m_finger = nullptr;
}

void GameTeachingLayer::enableTouches(bool enabled) {
    // The mode is chosen before touches are enabled, so that they arrive as single touches at the
    // touchBegan family of methods.
    if (enabled) setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(enabled);
    // No end or cancel will come to remove the claims once touches are off. Dropping them also
    // lets go of the carrots they hold.
    if (!enabled) m_claims.clear();
}

// -- Touches ---------------------------------------------------------------------------------

bool GameTeachingLayer::touchBegan(Touch* touch) {
    if (!m_carrot) return true;
    // The carrot is small; the finger may land a little beside or below it.
    Rect box = m_carrot->boundingBox();
    // The box grows by 30 on the left and right, 60 below and 20 above (80 more height, 60 of it
    // below). A box 100 x 120 at (390, 300) gives an area from (360, 240) to (550 - 30, 440).
    Rect area(box.origin.x - 30, box.origin.y - 60, box.size.width + 60, box.size.height + 80);
    if (!area.containsPoint(touch->getLocation())) return true;
    // Held for the length of the call: if the carrot reports a pull from inside it, clearCarrot
    // takes the carrot off the tree while its method is still running.
    Ref<GamePlayCarrot> carrot(m_carrot);
    if (carrot->touchBegan(touch)) m_claims.emplace_back(carrot, Ref<Touch>(touch));
    // True is returned on a miss as well; whether a carrot follows the touch is told by m_claims
    // alone.
    return true;
}

void GameTeachingLayer::touchMoved(Touch* touch) {
    for (std::size_t i = 0; i < m_claims.size(); ++i) {
        if (m_claims[i].second.get() != touch) continue;
        // The touch goes to the carrot it began on, even if that one has been pulled and another
        // now stands in the hole.
        Ref<GamePlayCarrot> carrot = m_claims[i].first;
        carrot->touchMoved(touch);
        return;
    }
}

void GameTeachingLayer::touchEnded(Touch* touch) {
    for (std::size_t i = 0; i < m_claims.size(); ++i) {
        if (m_claims[i].second.get() != touch) continue;
        Ref<GamePlayCarrot> carrot = m_claims[i].first;
        // The claim is erased before the carrot is called, because a report from inside the call
        // may change m_claims and make the index stale. The local Ref keeps the carrot alive after
        // its claim is gone.
        m_claims.erase(m_claims.begin() + static_cast<std::ptrdiff_t>(i));
        carrot->touchEnded(touch);
        return;
    }
}

void GameTeachingLayer::touchCancelled(Touch* touch) {
    for (std::size_t i = 0; i < m_claims.size(); ++i) {
        if (m_claims[i].second.get() != touch) continue;
        Ref<GamePlayCarrot> carrot = m_claims[i].first;
        m_claims.erase(m_claims.begin() + static_cast<std::ptrdiff_t>(i));
        carrot->touchCancelled(touch);
        return;
    }
}

// -- The carrot's reports --------------------------------------------------------------------

void GameTeachingLayer::onCarrotMature(GamePlayCarrot*) {
    // Practice carrots (progress 2 to 5) match no branch: they may be pulled at any stage, so
    // maturity starts nothing for them.
    if (m_progress == 1) {
        runAfter(2.5f, [this] { startTeachingStep4(); });
    } else if (m_progress == kTimeCarrotLesson) {
        startTeachingStep8();
    } else if (m_progress == kLuckyStarLesson) {
        startTeachingStep11();
    }
}

void GameTeachingLayer::onCarrotDie(GamePlayCarrot*) {
    clearCarrot();
    // A carrot that dies unpulled is replaced by a practice carrot. Progress stays as it is and no
    // judgment is recorded, so the same pull is tried again.
    generateCarrotWithSeedlingTypeID("1", false);
}

void GameTeachingLayer::onCarrotPulledOut(GamePlayCarrot* carrot) {
    // The stage is copied now because the carrot is cleared further down, while the stage is still
    // needed after that for progress and for the sound.
    const CarrotGrowthStageType stage = carrot->getGrowthStage();
    CarrotSeedlingTypeData* seedling =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager()->carrotSeedlingTypeDataByID(
            carrot->getCarrotSeedlingTypeID());
    if (!seedling) return;
    String* kindID = stage == CarrotGrowthStageTypeMature   ? seedling->getMatureCarrotTypeID()
                     : stage == CarrotGrowthStageTypeWither ? seedling->getWitherCarrotTypeID()
                                                            : seedling->getSeedlingCarrotTypeID();
    CarrotTypeData* kind = CarrotTypeManager::sharedCarrotTypeManager()->carrotTypeDataByID(kindID);
    if (!kind) return;
    String* metaName = kind->getMetaName();
    ENGINE_ASSERT(metaName, "carrotTypeData metaName should not be NULL");
    if (!metaName) return;

    Sprite* picture = Sprite::create(metaName->getString());
    // An empty sprite stands in for a missing image, because the actions run on this picture start
    // the next step; without a picture the script would stop.
    if (!picture) picture = Sprite::create();
    picture->setAnchorPoint(Vec2(0.5f, 0));
    picture->setPosition(carrot->getPosition());
    picture->setScale(kPictureScale);
    m_carrotLayer->addChild(picture, 20);

    const unsigned p = m_progress;
    // In a lesson the pull leaves m_progress alone; step 9 or step 12 starts when the picture has
    // faded, 1.9 s later.
    if (p == kTimeCarrotLesson || p == kLuckyStarLesson) {
        const bool time = p == kTimeCarrotLesson;
        m_judgments.push_back(time ? "time" : "luckyStar");
        picture->runAction(riseAndFade(this, [this, time] {
            if (time) {
                startTeachingStep9();
            } else {
                startTeachingStep12();
            }
        }));
        clearCarrot();
        removeFinger();
        GameSound::playEffect(time ? "time_carrot_effect.mp3" : "power_carrot_effect.mp3");
    } else if (stage == CarrotGrowthStageTypeMature || p >= 2) {
        if (stage == CarrotGrowthStageTypeMature) {
            m_judgments.push_back("right");
            // The good pulls line up along the top, one slot each.
            const float x = 117.0f + 102.0f * static_cast<float>(p - 1) + (p >= 4 ? 2.0f : 0.0f);
            // Pulls 2 to 4 bring the next carrot 0.7 + 0.7 = 1.4 s after the pull, when the
            // picture has landed and rested. The first pull and the fifth are followed by timers
            // further down instead.
            const bool next = p >= 2 && p <= 4;
            picture->runAction(Sequence::create(
                {JumpTo::create(0.7f, Vec2(x, 837), 200, 1), DelayTime::create(0.7f),
                 next ? CallFunc::create([this] { startTeachingStep5(); }) : nullptr}));
            if (p == 2) refreshTeachingInfoWithArray({"刚刚好！"}, false);
            if (p >= 3) refreshTeachingInfoWithArray({"非常好！！"}, false);
        } else {
            const bool early = stage == CarrotGrowthStageTypeSeedling;
            m_judgments.push_back(early ? "early" : "late");
            std::function<void()> then;
            // An early or late pull brings another practice carrot without moving m_progress, so
            // the learner stays on the same slot until a mature pull.
            if (p <= 5) then = [this] { startTeachingStep5(); };
            picture->runAction(riseAndFade(this, std::move(then)));
            refreshTeachingInfoWithArray({early ? "太早了！" : "太迟了！"}, false);
        }
        clearCarrot();
        if (p == 1) {
            removeFinger();
            refreshTeachingInfoWithArray(kPracticeLines, true);
            runAfter(3.5f, [this] { startTeachingStep5(); });
        }
        if (stage == CarrotGrowthStageTypeMature) {
            // Only a mature pull counts. The fifth one makes this 6, which ends the practice and
            // leads to step 6 two seconds later.
            m_progress = p + 1;
            if (m_progress > 5) runAfter(2, [this] { startTeachingStep6(); });
        }
    }

    char sound[48];
    if (stage == CarrotGrowthStageTypeMature) {
        // The remainder plus one picks a file number from 1 to 4: a draw of 7 gives 7 % 4 + 1 = 4.
        // In a lesson this sound plays on top of the lesson's own effect.
        std::snprintf(sound, sizeof sound, "mature_carrot_effect_%d.mp3", percentDraw() % 4 + 1);
    } else if (stage == CarrotGrowthStageTypeWither) {
        std::snprintf(sound, sizeof sound, "wither_carrot_effect_%d.mp3", percentDraw() % 3 + 1);
    } else {
        std::snprintf(sound, sizeof sound, "seedling_carrot_effect_%d.mp3", percentDraw() % 3 + 1);
    }
    GameSound::playEffect(sound);
}

void GameTeachingLayer::writeTeachingState(JsonWriter& json) const {
    json.key("progress").value(m_progress);
    json.key("carrot").value(m_carrot != nullptr);
    // The key is left out while the hole is empty, so a reader has to look at "carrot" first.
    if (m_carrot) json.key("growthStage").value(static_cast<int>(m_carrot->getGrowthStage()));
    json.key("finger").value(m_finger != nullptr);
    json.key("judgments").beginArray();
    for (const std::string& judgment : m_judgments) json.value(judgment);
    json.endArray();
}
