/*
 * Shows a popup with one picture, an OK button and a close button, and reports the player's answer
 * once. init picks the picture by box type, places the buttons and scales the content up from
 * nothing. Both buttons end in finish, which calls the matching callback and then removes the box.
 * The callbacks are set separately from creation, so an opener sets them before the player can
 * press.
 */
#include "GameBox.h"

#include <string>

#include "Common/UIModal.h"
#include "GamePulse.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ControlButton.h"

using namespace engine;

namespace {

constexpr int kPopupTouchPriority = -128;

// Null when the normal picture is missing. A missing pressed picture is tolerated: the button is
// still made, without a background of its own for the highlighted state.
ControlButton* makeButton(const std::string& normal, const std::string& pressed, Size size) {
    Scale9Sprite* background = Scale9Sprite::create(normal);
    if (!background) return nullptr;
    ControlButton* button = ControlButton::create(background);
    if (!pressed.empty()) {
        if (Scale9Sprite* down = Scale9Sprite::create(pressed)) {
            button->setBackgroundSpriteForState(down, ControlState::Highlighted);
        }
    }
    button->setPreferredSize(size);
    button->setZoomOnTouchDown(false);
    button->setTouchPriority(kPopupTouchPriority);
    return button;
}

// "game_box_%d_bg.png" of each type, spelled out so every name can be checked against the art.
const char* pictureOf(BOXTYPE type) {
    switch (type) {
        case BoxTypeTimeOffer: return "game_box_0_bg.png";
        case BoxTypeNewPlayer: return "game_box_3_bg.png";
        case BoxTypeCombo1: return "game_box_5_bg.png";
        case BoxTypeCombo2: return "game_box_6_bg.png";
        case BoxTypeFirstVisit: return "game_box_8_bg.png";
    }
    // The switch has no default, so a value outside the listed types ends here; init then logs it
    // and fails.
    return nullptr;
}

}  // namespace

GameBox* GameBox::create(BOXTYPE type, bool okOnTouchDown) {
    return engine::createAutoreleased<GameBox>(type, okOnTouchDown);
}

bool GameBox::init(BOXTYPE type, bool okOnTouchDown) {
    if (!Layer::init()) return false;
    m_type = type;
    Size win = Director::getInstance()->getWinSize();
    bool timeOffer = type == BoxTypeTimeOffer;

    addChild(UIModal::create(true));
    // The picture and buttons share a layer of their own, so the opening scale grows them together
    // and leaves the modal layer beneath at full size.
    m_content = Layer::create();
    addChild(m_content);

    const char* picture = pictureOf(type);
    if (!picture) {
        ENGINE_LOG_ERROR("GameBox: no box type %d", static_cast<int>(type));
        return false;
    }
    Sprite* background = Sprite::create(picture);
    if (!background) return false;
    background->setPosition(win.width / 2, win.height / 2);
    m_content->addChild(background);

    m_okButton = makeButton("game_box_ok_btn_0.png", "game_box_ok_btn_1.png",
                            Size(kOkAreaWidth, kOkAreaHeight));
    m_closeButton = makeButton("albumCloseButton.png", "", Size(38, 40));
    if (!m_okButton || !m_closeButton) return false;
    // The time-offer box sets both buttons 30 points lower than the other types: 290 against 320
    // here, 720 against 750 for close.
    m_okButton->setPosition(win.width / 2, timeOffer ? 290 : 320);
    // With okOnTouchDown the answer comes as the finger lands; otherwise the finger has to lift
    // inside the button.
    m_okButton->addHandlerForControlEvents(
        [this](ControlButton* sender, ControlEvent) { menuOK(sender); },
        okOnTouchDown ? ControlEvent::TouchDown : ControlEvent::TouchUpInside);
    m_content->addChild(m_okButton);
    // Scaling turns the button's 38 by 40 into 57 by 60.
    m_closeButton->setScale(1.5f);
    m_closeButton->setPosition(590, timeOffer ? 720 : 750);
    m_closeButton->addHandlerForControlEvents(
        [this](ControlButton* sender, ControlEvent) { menuCancel(sender); },
        ControlEvent::TouchUpInside);
    m_content->addChild(m_closeButton);

    runButtonPulse(m_okButton);
    m_content->setScale(0);
    m_content->runAction(EaseOut::create(ScaleTo::create(0.3f, 1), 1));
    return true;
}

void GameBox::setOKCallBack(Object* target, MenuHandler handler) {
    m_okTarget = target;
    m_okHandler = handler;
}

void GameBox::setCancelCallBack(Object* target, MenuHandler handler) {
    m_cancelTarget = target;
    m_cancelHandler = handler;
}

void GameBox::menuOK(Object*) { finish(m_okTarget, m_okHandler); }

void GameBox::menuCancel(Object*) { finish(m_cancelTarget, m_cancelHandler); }

void GameBox::finish(Object* target, MenuHandler handler) {
    // Two fingers may press OK and close in one frame: only the first press counts.
    if (m_answered) return;
    // Set before the handler runs, so a press made from inside the handler is ignored too.
    m_answered = true;
    // The handler may add nodes to our parent or even remove us; stay alive until we are done.
    Ref<GameBox> self(this);
    // Runs before the box removes itself, so the handler can still reach the box's parent. With no
    // target or handler set, the press just closes the box.
    if (target && handler) (target->*handler)(this);
    removeFromParent();
}

void GameBox::writeDriverState(JsonWriter& json) const {
    json.key("boxType").value(static_cast<int>(m_type));
    json.key("answered").value(m_answered);
}
