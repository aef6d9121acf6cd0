/*
 * Runs the frame that lessons share: two text boxes that fade scripted lines in and out, an exit
 * button and two buttons that switch lessons. Lines travel as a chain of dictionaries, where the
 * action ending one line shows the next. A lesson calls initFrame first and addTeachingButtons
 * after it; startTeaching follows once the screen change is over. The ways out meet in leaveBy,
 * whose m_leaving flag stops a second change of screen.
 */
#include "GameTeachingFrameLayer.h"

#include "GameApplication.h"
#include "GameSceneFlow.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Dictionary.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

constexpr float kInfoFadeTime = 1;
constexpr float kInfoHoldTime = 1.5f;

// Starts invisible, because the plate fades in together with the first text shown on it.
Sprite* plateAt(const char* file, Vec2 position) {
    Sprite* plate = Sprite::create(file);
    if (!plate) plate = Sprite::create();
    plate->setPosition(position);
    plate->setOpacity(0);
    return plate;
}

LabelTTF* infoLabelAt(Size box, float fontSize, Vec2 position) {
    LabelTTF* label = LabelTTF::create("", "Marker Felt", fontSize, box, TextAlignment::Center,
                                       VerticalTextAlignment::Center);
    if (!label) return nullptr;
    label->setColor(Color3B{0, 0, 0});
    // With the anchor at the left middle, position marks the box's left edge: the upper box, 300
    // wide at x 210, spans 210 to 510, so its middle lies within 2 points of its plate at x 362.
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(position);
    return label;
}

}  // namespace

GameTeachingFrameLayer::~GameTeachingFrameLayer() {
    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->removeObserver(this, GameApplication::kDidEnterBackground);
    centre->removeObserver(this, GameApplication::kWillEnterForeground);
}

// Fails when a label cannot be made, because later code uses both unchecked; a missing background
// is merely left out.
bool GameTeachingFrameLayer::initFrame(bool playAfterwards, const char* background) {
    if (!Layer::init()) return false;
    m_playAfterwards = playAfterwards;
    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->addObserver(
        this, notification_selector(GameTeachingFrameLayer::GameApplicationDidEnterBackground),
        GameApplication::kDidEnterBackground);
    centre->addObserver(
        this, notification_selector(GameTeachingFrameLayer::GameApplicationWillEnterForeground),
        GameApplication::kWillEnterForeground);
    Size window = Director::getInstance()->getWinSize();
    if (Sprite* back = Sprite::create(background)) {
        back->setPosition(window.width * 0.5f, window.height * 0.5f);
        addChild(back);
    }
    m_upInfoBack = plateAt("teaching_info_up_back.png", Vec2(362, 636));
    addChild(m_upInfoBack);
    m_downInfoBack = plateAt("teaching_info_down_back.png", Vec2(234, 374));
    addChild(m_downInfoBack);
    m_upInfoLabel = infoLabelAt(Size(300, 70), 28, Vec2(210, 648));
    // At 28 points the bundled font is too wide for "非常好！！" in the 130-point box: the
    // lower box's words get 24 points so each stays on its one line.
    m_downInfoLabel = infoLabelAt(Size(130, 30), 24, Vec2(168, 388));
    if (!m_upInfoLabel || !m_downInfoLabel) return false;
    addChild(m_upInfoLabel);
    addChild(m_downInfoLabel);
    return true;
}

// Needs initFrame to have run, since m_playAfterwards decides visibility: when a round follows the
// lesson, the exit and switch buttons are made but stay hidden.
void GameTeachingFrameLayer::addTeachingButtons(const SwitchButton& first,
                                                const SwitchButton& second) {
    m_exitButton =
        MenuItemImage::create("albumCloseButton.png", "albumCloseButton.png", this,
                              menu_selector(GameTeachingFrameLayer::exitTeachingButtonDown));
    Menu* exitMenu = Menu::create(m_exitButton);
    exitMenu->setPosition(0, 0);
    addChild(exitMenu, 20);
    if (m_exitButton) {
        m_exitButton->setPosition(590, 1000);
        m_exitButton->setVisible(!m_playAfterwards);
    }

    std::uint32_t rank = UserDataManager::sharedUserDataManager()->getUserRank();
    Menu* switchMenu = Menu::create();
    switchMenu->setPosition(0, 0);
    const SwitchButton* buttons[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const SwitchButton& button = *buttons[i];
        MenuHandler handler = menu_selector(GameTeachingFrameLayer::changeBasicTeachingButtonDown);
        if (button.target == Teaching::Item) {
            handler = menu_selector(GameTeachingFrameLayer::changeItemTeachingButtonDown);
        } else if (button.target == Teaching::Time) {
            handler = menu_selector(GameTeachingFrameLayer::changeTimeTeachingButtonDown);
        }
        MenuItem* item = MenuItemImage::create(button.image, button.image, this, handler);
        m_switchButtons[i] = item;
        m_switchTargets[i] = button.target;
        if (!item) continue;
        item->setPosition(button.position);
        // With hiddenUpToRank 3 the button stays hidden at rank 3 and appears from rank 4.
        item->setVisible(!m_playAfterwards && static_cast<long>(rank) > button.hiddenUpToRank);
        switchMenu->addChild(item);
    }
    addChild(switchMenu, 20);
}

MenuItem* GameTeachingFrameLayer::getSwitchButton(int index) const {
    return index >= 0 && index < 2 ? m_switchButtons[index] : nullptr;
}

// Shows the texts one after the other in one box. For texts A and B with callback E, the loop
// first makes B's record ending in E, then A's record ending in a call that shows B, and starts A.
// Without a callback the last line simply stays on. An empty list shows nothing and does not run
// the callback.
void GameTeachingFrameLayer::refreshTeachingInfoWithArray(const std::vector<std::string>& texts,
                                                          bool isUpInfo, Action* endCallback) {
    // Built from the last line back, so each record can hold the call that shows the next.
    Ref<Object> next;
    Ref<Action> end(endCallback);
    for (auto line = texts.rbegin(); line != texts.rend(); ++line) {
        Dictionary* record = Dictionary::create();
        record->setObject(String::create(*line), "info");
        record->setObject(Bool::create(isUpInfo), "isUpInfo");
        if (end) record->setObject(end.get(), "endCallFuncO");
        end = CallFuncO::create([this](Object* object) { refreshTeachingInfo(object); }, record);
        next = record;
    }
    if (next) refreshTeachingInfo(next.get());
}

// Plays one line as two parallel sequences, one on the label and one on its plate. A record
// without text or box flag is ignored, which also ends the chain, as its ending action is not
// queued.
void GameTeachingFrameLayer::refreshTeachingInfo(Object* record) {
    auto* dictionary = dynamic_cast<Dictionary*>(record);
    if (!dictionary || !dictionary->valueForKey<String>("info") ||
        !dictionary->valueForKey<Bool>("isUpInfo")) {
        return;
    }
    bool isUp = dictionary->valueForKey<Bool>("isUpInfo")->getValue();
    LabelTTF* label = isUp ? m_upInfoLabel : m_downInfoLabel;
    Sprite* plate = isUp ? m_upInfoBack : m_downInfoBack;
    // Only a box that already has text needs clearing first. From empty, a line takes 1 s of
    // fade-in plus 1.5 s of hold before its ending action; a replacing line takes 3.5 s, so two
    // lines in an empty box end after 6 s.
    bool fadeOutFirst = !label->getString().empty();

    std::vector<FiniteTimeAction*> labelSteps;
    std::vector<FiniteTimeAction*> plateSteps;
    if (fadeOutFirst) {
        labelSteps.push_back(FadeOut::create(kInfoFadeTime));
        plateSteps.push_back(FadeOut::create(kInfoFadeTime));
    }
    // The text changes between the fades, while the old one is invisible, so the swap is not seen.
    labelSteps.push_back(
        CallFuncO::create([this](Object* object) { setTeachingInfo(object); }, dictionary));
    labelSteps.push_back(FadeIn::create(kInfoFadeTime));
    labelSteps.push_back(DelayTime::create(kInfoHoldTime));
    // A copy, so showing the same record twice never runs one action twice.
    if (auto* end = dynamic_cast<FiniteTimeAction*>(dictionary->objectForKey("endCallFuncO"))) {
        labelSteps.push_back(end->clone());
    }
    // The plate gets no hold or ending action: the label's sequence alone drives the chain, so the
    // next line is not started twice.
    plateSteps.push_back(FadeIn::create(kInfoFadeTime));
    label->runAction(Sequence::create(labelSteps));
    plate->runAction(Sequence::create(plateSteps));
}

void GameTeachingFrameLayer::setTeachingInfo(Object* record) {
    auto* dictionary = dynamic_cast<Dictionary*>(record);
    if (!dictionary) return;
    auto* info = dictionary->valueForKey<String>("info");
    auto* isUp = dictionary->valueForKey<Bool>("isUpInfo");
    if (!info || !isUp) return;
    (isUp->getValue() ? m_upInfoLabel : m_downInfoLabel)->setString(info->getString());
}

// Must pick the label by the same rule as setTeachingInfo, so each text is prepared on the one
// that will show it.
void GameTeachingFrameLayer::prepareTeachingInfo(const std::vector<std::string>& texts,
                                                 bool isUpInfo) {
    LabelTTF* label = isUpInfo ? m_upInfoLabel : m_downInfoLabel;
    for (const std::string& text : texts) label->prepareString(text);
}

// Each call runs its own action on the layer, so delays count side by side: steps of 2 and 5
// seconds requested together come 3 seconds apart.
void GameTeachingFrameLayer::runAfter(float seconds, std::function<void()> step) {
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(step))));
}

// Once go has returned true, further calls do nothing. leaveTeaching runs before go, while the
// lesson is still in place; when go returns false, a later call tries again and runs leaveTeaching
// again too.
void GameTeachingFrameLayer::leaveBy(const std::function<bool()>& go) {
    if (m_leaving) return;
    leaveTeaching();
    m_leaving = go();
}

void GameTeachingFrameLayer::leadOnAfterTeaching() {
    // Left by a button while the mask closes: the end that comes due then records nothing.
    if (m_leaving) return;
    recordTeachingFinished();
    if (m_playAfterwards) {
        leaveBy(GameSceneFlow::goPlayAfterLoading);
    } else {
        exitTeaching();
    }
}

void GameTeachingFrameLayer::exitTeaching() { leaveBy(GameSceneFlow::goHome); }

void GameTeachingFrameLayer::exitTeachingButtonDown(Object*) {
    GameSound::playEffect("close_pause_button_effect.mp3");
    exitTeaching();
}

void GameTeachingFrameLayer::changeTeaching(Teaching target) {
    // Passing m_playAfterwards along keeps a round that was to follow this lesson due after the
    // next one.
    leaveBy([this, target] { return GameSceneFlow::goTeaching(target, m_playAfterwards); });
}

void GameTeachingFrameLayer::changeBasicTeaching() { changeTeaching(Teaching::Basic); }

void GameTeachingFrameLayer::changeItemTeaching() { changeTeaching(Teaching::Item); }

void GameTeachingFrameLayer::changeTimeTeaching() { changeTeaching(Teaching::Time); }

void GameTeachingFrameLayer::changeBasicTeachingButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    changeBasicTeaching();
}

void GameTeachingFrameLayer::changeItemTeachingButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    changeItemTeaching();
}

void GameTeachingFrameLayer::changeTimeTeachingButtonDown(Object*) {
    GameSound::playEffect("button_effect.mp3");
    changeTimeTeaching();
}

// Waits for the end of the screen change, so the lines' timing does not start running during it.
void GameTeachingFrameLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    GameSound::playBackgroundMusic("albumBack.mp3");
    startTeaching();
}

void GameTeachingFrameLayer::onExit() {
    if (UserDataManager::sharedUserDataManager()->isPlayMusic()) GameSound::stopBackgroundMusic();
    Layer::onExit();
}

// Reads both labels unchecked, so it needs an initFrame that returned true. The lesson's own
// entries come last, through writeTeachingState.
void GameTeachingFrameLayer::writeDriverState(JsonWriter& json) const {
    json.key("playAfterwards").value(m_playAfterwards);
    json.key("step").value(m_teachingStep);
    json.key("upInfo").value(m_upInfoLabel->getString());
    json.key("downInfo").value(m_downInfoLabel->getString());
    json.key("touchEnabled").value(isTouchEnabled());
    writeTeachingState(json);
}
