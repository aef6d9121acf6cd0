/*
 * Shows a background, an airship and one drawn tip while the next scene waits. The tip label is a
 * child of the airship, so the single move started after the transition carries both. A missing
 * background or label is tolerated, but a missing airship makes init fail, because the later move
 * uses it unchecked.
 */
#include "GameLoadingLayer.h"

#include "GameRandom.h"
#include "engine/actions/Actions.h"
#include "engine/automation/JsonWriter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/LabelTTF.h"

using namespace engine;

namespace {

const char* const kTips[GameLoadingLayer::kTipCount] = {
    "挑战连击就有惊喜哦！",
    "使用风车技能，让你体验飞一般的速度！",
    "不同时间打开游戏都有不一样的芽芽哦。",
    "记得每日登录领取奖励哟。",
    "把芽芽告诉你身边的小伙伴芽芽就上头条了咯。",
    "把称号拿出来显摆显摆呗。",
    "商城还有卖时间道具，小伙伴都惊呆了！",
};

}  // namespace

// An index outside the table falls back to the first tip, so -1 and 7 both give tip 0.
const char* GameLoadingLayer::tip(int index) {
    return index >= 0 && index < kTipCount ? kTips[index] : kTips[0];
}

GameLoadingLayer* GameLoadingLayer::layer() {
    auto* loading = new GameLoadingLayer();
    if (!loading->init()) {
        delete loading;
        return nullptr;
    }
    loading->autorelease();
    return loading;
}

bool GameLoadingLayer::init() {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    if (Sprite* background = Sprite::create("loading_back.jpg")) {
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    }
    m_airship = Sprite::create("loading_airship.png");
    if (!m_airship) return false;
    m_airship->setPosition(400, 800);
    addChild(m_airship);
    m_tipLabel = LabelTTF::create(tip(0), "Marker Felt", 18, Size(202, 120), TextAlignment::Left,
                                  VerticalTextAlignment::Center);
    // Drawn outside the label check, so writeDriverState reports the drawn index even without a
    // label.
    m_tipIndex = percentDrawIndex(kTipCount);
    if (m_tipLabel) {
        m_tipLabel->setColor(Color3B::black());
        m_tipLabel->setAnchorPoint(Vec2(0, 1));
        m_tipLabel->setPosition(114, 220);
        m_tipLabel->setString(tip(m_tipIndex));
        m_airship->addChild(m_tipLabel);
    }
    return true;
}

void GameLoadingLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // 200 points in 10 s is 20 a second, so the airship is still drifting when GameLoadingScene
    // changes after 4 s.
    m_airship->runAction(MoveTo::create(10, Vec2(200, 800)));
}

void GameLoadingLayer::writeDriverState(JsonWriter& json) const {
    json.key("tip").value(m_tipIndex);
}
