/*
 * Draws the badge of a running status and counts its seconds down with actions alone, without a
 * scheduled update. The children are built once in init and reused: a new status stops the old
 * loops before it starts its own, so loops never pile up. The count lives in a whole-second
 * counter, and the label only mirrors it. Reaching the end of the count does not hide the badge;
 * that waits for a call to removeStatus.
 */
#include "GamePlayStatusView.h"

#include <string>

#include "GameFrameAnimation.h"
#include "GameSprites.h"
#include "StatusTypeData.h"
#include "StatusTypeManager.h"
#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/text/LabelBMFont.h"

using namespace engine;

namespace {

const Size kViewSize(76, 76);

// A missing image leaves an empty sprite in its place so the badge still works.

}  // namespace

GamePlayStatusView* GamePlayStatusView::statusView() {
    return createAutoreleased<GamePlayStatusView>();
}

bool GamePlayStatusView::init() {
    if (!Sprite::init()) return false;
    setContentSize(kViewSize);
    setAnchorPoint(Vec2(0.5f, 0.5f));

    m_icon = gameSprite("item_addtime_detail.png");
    m_icon->setContentSize(kViewSize);
    m_icon->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_icon->setPosition(38, 38);
    addChild(m_icon);

    // The ring hangs on the icon, so it grows and shrinks with the icon's pulse. The flash hangs
    // on the badge itself, behind the icon, and keeps its size.
    m_timeRing = gameSprite("status_time_effect_1.png");
    m_timeRing->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_timeRing->setPosition(38, 38);
    m_icon->addChild(m_timeRing);

    m_flash = gameSprite("status_flash_effect_1.png");
    m_flash->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_flash->setPosition(38, 38);
    addChild(m_flash, -1);

    // Without its font the badge still shows the icon; the count-down is then not drawn.
    m_countLabel = LabelBMFont::create("1", "combofont.fnt", 0, TextAlignment::Center);
    if (m_countLabel) {
        m_countLabel->setAnchorPoint(Vec2(0, 0));
        m_countLabel->setPosition(86, 0);
        addChild(m_countLabel);
    }

    m_remainSeconds = 0;
    setVisible(false);
    return true;
}

// Stopping freezes a node wherever its action had got to, so a scale may be left halfway;
// addStatusWithTypeID brings the icon and label back to full size.
void GamePlayStatusView::stopAllBadgeActions() {
    m_icon->stopAllActions();
    m_flash->stopAllActions();
    m_timeRing->stopAllActions();
    if (m_countLabel) m_countLabel->stopAllActions();
    stopAllActions();
}

void GamePlayStatusView::addStatusWithTypeID(String* statusTypeID) {
    if (!statusTypeID) return;
    StatusTypeData* row =
        StatusTypeManager::sharedStatusTypeManager()->statusTypeDataByID(statusTypeID);
    // Checked before anything is touched, so an unknown type leaves a badge already on show
    // running as it was.
    if (!row) return;

    setVisible(true);
    stopAllBadgeActions();

    Size iconSize = m_icon->getContentSize();
    if (row->getIconImage()) {
        if (SpriteFrame* frame = SpriteFrame::create(row->getIconImage()->getString(),
                                                     Rect(0, 0, iconSize.width, iconSize.height))) {
            m_icon->setDisplayFrame(frame);
        }
    }
    // The three loops share a one-second period and so stay in step: icon 0.15 + 0.15 + 0.7, ring
    // 9 × 1/9, flash 0.3 + 7 × 0.1.
    m_icon->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.15f, 1.0f), DelayTime::create(0.7f)})));

    m_timeRing->runAction(RepeatForever::create(Animate::create(frameAnimation(
        "status_time_effect_%d.png", 9, m_timeRing->getContentSize(), 1.0f / 9.0f))));

    m_flash->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.3f),
                          Animate::create(frameAnimation("status_flash_effect_%d.png", 7,
                                                         m_flash->getContentSize(), 0.1f))})));

    // Truncation towards zero; a negative time counts as none.
    float lastTime = row->getLastTime();
    m_remainSeconds = lastTime > 0 ? static_cast<std::uint32_t>(lastTime) : 0;
    if (!m_countLabel) return;
    // A tick cut short by the stop above may have left the label shrunken.
    m_countLabel->setScale(1);
    refreshStatusRemainTimeValue();
    m_countLabel->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(1), CallFunc::create([this] { refreshStatusRemainTime(); })})));
}

void GamePlayStatusView::removeStatus() {
    stopAllBadgeActions();
    setVisible(false);
}

void GamePlayStatusView::refreshStatusRemainTime() {
    if (!m_countLabel) return;
    // A counter that started at 0 must not wrap round to four billion.
    if (m_remainSeconds > 0) --m_remainSeconds;
    // The label never counts down to 0. Started at 3, it shows 3, 2, 1; the third tick reaches 0,
    // puts the counter back to 1 and stops the label's loop, so "1" stays until the badge is
    // removed.
    if (m_remainSeconds == 0) {
        m_remainSeconds = 1;
        m_countLabel->setString("1");
        m_countLabel->setScale(1);
        m_countLabel->stopAllActions();
        return;
    }
    // The number changes while the label is at half size. The whole tick takes 0.2 s and is over
    // before the next one.
    m_countLabel->runAction(Sequence::create(
        {ScaleTo::create(0.1f, 0.5f), CallFunc::create([this] { refreshStatusRemainTimeValue(); }),
         ScaleTo::create(0.1f, 1.0f)}));
}

void GamePlayStatusView::refreshStatusRemainTimeValue() {
    if (m_countLabel) m_countLabel->setString(std::to_string(m_remainSeconds));
}
