/*
 * Builds one wide strip with a loading page at each end and the albums and info page between, and
 * shows page p by moving the strip left by p screen widths. show slides it in, and turnPageEnd
 * opens a page for touches. These go on to the current album until a sideways move grows into a
 * swipe, which turns the page or leaves. Closing runs leave, hide and hideAnimatedEnd in turn,
 * spaced by actions, while m_closing stops a turn that ends late from switching touches back on.
 */
#include "GameAlbumLayer.h"

#include <cmath>

#include "AlbumTypeManager.h"
#include "GameAlbumParts.h"
#include "GameSound.h"
#include "UserDataManager.h"
#include "engine/automation/JsonWriter.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// Centres the picture in its page's slot: on a screen 640 wide, page 2 covers x 1280 to 1920, so
// its centre is 1600. Null when the picture can't be made, so callers check before adding it.
Sprite* pageSprite(const char* image, unsigned page, Size win) {
    Sprite* sprite = Sprite::create(image);
    if (sprite) sprite->setPosition(win.width * page + win.width / 2, win.height / 2);
    return sprite;
}

void stopMusicWhenOn() {
    if (UserDataManager::sharedUserDataManager()->isPlayMusic()) GameSound::stopBackgroundMusic();
}

}  // namespace

GameAlbumLayer* GameAlbumLayer::albumLayer() { return createAutoreleased<GameAlbumLayer>(); }

bool GameAlbumLayer::init() {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    Size win = Director::getInstance()->getWinSize();

    m_background = LayerColor::create(Color4B{0, 0, 0, GameAlbumParts::kDimOpacity});
    addChild(m_background, -1);

    AlbumTypeManager* albums = AlbumTypeManager::sharedAlbumTypeManager();
    unsigned n = albums->albumTypeDataCount();
    m_pageStrip = Sprite::create();
    m_pageStrip->setAnchorPoint(Vec2(0, 0));
    // Two loading pages and the info page join the n albums: four albums on a screen 640 wide give
    // 7 pages and a strip 4480 wide.
    m_pageStrip->setContentSize(Size(win.width * static_cast<float>(n + 3), win.height));
    m_pageStrip->setPosition(0, 0);
    addChild(m_pageStrip);

    m_leadingLoadingPage = pageSprite("album_loading.png", 0, win);
    m_trailingLoadingPage = pageSprite("album_loading.png", n + 2, win);
    if (!m_leadingLoadingPage || !m_trailingLoadingPage) return false;
    m_pageStrip->addChild(m_leadingLoadingPage);
    for (unsigned i = 0; i < n; ++i) {
        GameAlbum* album = GameAlbum::album(albums->albumTypeDataAtIndex(i)->getAlbumTypeID(), i);
        if (!album) return false;
        album->setDelegate(this);
        album->setPosition(win.width * static_cast<float>(i + 1) + win.width / 2, win.height / 2);
        m_pageStrip->addChild(album);
        // Index i here is page i + 1 on the strip; currentAlbum relies on that order.
        m_albums.emplace_back(album);
    }
    // Unlike a loading or album page, a missing info picture doesn't fail init; its slot stays
    // empty and keeps its page number.
    if (Sprite* info = pageSprite("album_info.png", n + 1, win)) {
        MenuItem* close = GameAlbumParts::button("albumCloseButton.png", "albumCloseButton.png", "",
                                                 Vec2(600, 1000), this,
                                                 menu_selector(GameAlbumLayer::closeAlbum));
        info->addChild(GameAlbumParts::menuIn(info->getContentSize(), close), 10);
        m_pageStrip->addChild(info);
    }
    m_pageStrip->addChild(m_trailingLoadingPage);

    m_leftArrow = Sprite::create("album_arrow_right.png");
    m_rightArrow = Sprite::create("album_arrow_right.png");
    if (!m_leftArrow || !m_rightArrow) return false;
    m_leftArrow->setFlipX(true);
    m_leftArrow->setPosition(70, win.height / 2 - 100);
    m_rightArrow->setPosition(win.width - 70, win.height / 2 - 100);
    for (Sprite* arrow : {m_leftArrow, m_rightArrow}) {
        arrow->setOpacity(0);
        // The arrows hang on the layer, not the strip, so they stay put while pages slide. They
        // start invisible until turnPageEnd fades them in.
        addChild(arrow, 100);
    }
    return true;
}

void GameAlbumLayer::show() {
    if (!GameAlbumParts::addToRunningSceneOnTop(this, "GameAlbumLayer")) return;
    // Touches stay off through the entrance: 0.2 s to the loading page, 0.5 s of rest, 0.2 s to
    // the current page, then turnPageEnd.
    setTouchEnabled(false);
    Size win = Director::getInstance()->getWinSize();
    m_pageStrip->setPosition(win.width, 0);
    m_background->setOpacity(0);
    m_background->runAction(FadeTo::create(0.2f, GameAlbumParts::kDimOpacity));
    m_pageStrip->runAction(Sequence::create(
        MoveTo::create(0.2f, Vec2(0, 0)), DelayTime::create(0.5f),
        MoveTo::create(0.2f, Vec2(-win.width * static_cast<float>(m_currentPage), 0)),
        CallFunc::create([this] { turnPageEnd(); }),
        CallFunc::create([this] { startBackgroundMusic(); })));
    stopMusicWhenOn();
}

void GameAlbumLayer::closeAlbum(Object*) {
    if (m_closing) return;
    GameSound::playEffect("close_pause_button_effect.mp3");
    // Pages up to half leave by the left end, later ones by the right. Four albums give floor(2.5)
    // = 2, so pages 1 and 2 go left and 3 to 5 go right.
    unsigned half = static_cast<unsigned>(std::floor((albumCount() + 1) * 0.5));
    leave(m_currentPage > half);
}

void GameAlbumLayer::leave(bool rightEnd) {
    // From here on nothing turns a page or closes again, and touches stay off.
    m_closing = true;
    setTouchEnabled(false);
    Size win = Director::getInstance()->getWinSize();
    float n = static_cast<float>(albumCount());
    // Right end with four albums at 640 wide: loading page 6 at x -3840, then one more screen to
    // -4480, where the whole strip is out of view.
    Vec2 loading = rightEnd ? Vec2(-win.width * (n + 2), 0) : Vec2(0, 0);
    Vec2 away = rightEnd ? Vec2(-win.width * (n + 3), 0) : Vec2(win.width, 0);
    // The final step starts hide together with the last move, so the sheet fades while the strip
    // slides out.
    m_pageStrip->runAction(Sequence::create(
        MoveTo::create(0.2f, loading), DelayTime::create(0.5f),
        Spawn::create(MoveTo::create(0.2f, away), CallFunc::create([this] { hide(); }))));
}

void GameAlbumLayer::hide() {
    m_closing = true;
    setTouchEnabled(false);
    m_background->runAction(FadeTo::create(0.2f, 0));
    // The delay equals the fade's 0.2 s, so the browser is removed as the sheet turns clear.
    runAction(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { hideAnimatedEnd(); })));
    stopMusicWhenOn();
}

void GameAlbumLayer::hideAnimatedEnd() {
    // Removing the browser may drop the last reference; the delegate is told after that.
    Ref<GameAlbumLayer> self(this);
    removeFromParent();
    if (m_delegate) m_delegate->onCloseAlbumLayer(this);
}

void GameAlbumLayer::turnPageEnd() {
    // A close button pressed during a turn: the turn's end must not bring touches back.
    if (m_closing) return;
    setTouchEnabled(true);
    unsigned n = albumCount();
    // A fade-out from the turn may still be running; stopping it and clearing the opacity gives
    // the fade-in a known start.
    m_leftArrow->stopAllActions();
    m_rightArrow->stopAllActions();
    m_leftArrow->setOpacity(0);
    m_rightArrow->setOpacity(0);
    // Page 1 gets only the right arrow and the info page only the left. With no albums page 1 is
    // the info page, and the right arrow shows.
    if (m_currentPage != 1) m_leftArrow->runAction(FadeIn::create(0.2f));
    if (m_currentPage == 1 || m_currentPage != n + 1) m_rightArrow->runAction(FadeIn::create(0.2f));
}

// Has to run before turnTo changes m_currentPage, since it picks the arrows that belong to the
// page being left.
void GameAlbumLayer::fadeOutArrows() {
    unsigned n = albumCount();
    if (m_currentPage != 1) m_leftArrow->runAction(FadeOut::create(0.2f));
    if (m_currentPage == 1 || m_currentPage != n + 1)
        m_rightArrow->runAction(FadeOut::create(0.2f));
}

void GameAlbumLayer::turnTo(unsigned page) {
    // The new page counts as current from the start of the move, so a close pressed during the
    // turn picks its end by the page being entered.
    m_currentPage = page;
    setTouchEnabled(false);
    float x = -Director::getInstance()->getWinSize().width * static_cast<float>(page);
    m_pageStrip->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(x, 0)),
                                            CallFunc::create([this] { turnPageEnd(); })));
}

void GameAlbumLayer::startBackgroundMusic() {
    if (!UserDataManager::sharedUserDataManager()->isPlayMusic()) return;
    GameSound::stopBackgroundMusic();
    GameSound::playBackgroundMusic("albumBack.mp3");
}

void GameAlbumLayer::onCloseAlbum(GameAlbum*) { closeAlbum(nullptr); }

// Swipes keep m_currentPage within 1 to n + 1, so null means the info page is showing.
GameAlbum* GameAlbumLayer::currentAlbum() const {
    if (m_currentPage < 1 || m_currentPage > albumCount()) return nullptr;
    return m_albums[m_currentPage - 1];
}

TargetedTouchHandler* GameAlbumLayer::claimOf(Touch* touch) const {
    for (const Ref<TargetedTouchHandler>& claim : m_claimedTouches) {
        if (claim->hasClaimedTouch(touch)) return claim;
    }
    return nullptr;
}

void GameAlbumLayer::forgetClaim(Touch* touch) {
    for (auto it = m_claimedTouches.begin(); it != m_claimedTouches.end(); ++it) {
        if ((*it)->hasClaimedTouch(touch)) {
            m_claimedTouches.erase(it);
            return;
        }
    }
}

// Accepts the touch even when no album takes it, because the layer needs the later moves to notice
// a swipe. An album's acceptance is stored as a claim, and only claimed touches are passed on to
// it afterwards.
bool GameAlbumLayer::touchBegan(Touch* touch) {
    m_touchStartPoint = touch->getLocation();
    if (GameAlbum* album = currentAlbum()) {
        if (album->touchBegan(touch)) {
            TargetedTouchHandler* claim = TargetedTouchHandler::create(album, 0, false);
            claim->addClaimedTouch(touch);
            m_claimedTouches.emplace_back(claim);
        }
    }
    return true;
}

void GameAlbumLayer::touchMoved(Touch* touch) {
    float d = touch->getLocation().x - m_touchStartPoint.x;
    unsigned n = albumCount();
    // A move of exactly 60 still belongs to the album. A touch begun at x 400 and now at 330 gives
    // d = -70, so the next page comes in, or from the info page the browser leaves.
    if (d > kSwipeDistance || d < -kSwipeDistance) {
        fadeOutArrows();
        if (d > kSwipeDistance) {
            if (m_currentPage >= 2) {
                turnTo(m_currentPage - 1);
            } else {
                leave(false);
            }
        } else if (m_currentPage < n + 1) {
            turnTo(m_currentPage + 1);
        } else {
            leave(true);
        }
        // The swipe takes the touch over, so the album gets a cancel instead of an end. keep holds
        // the handler, because dropping the claim may release its last reference.
        if (TargetedTouchHandler* claim = claimOf(touch)) {
            Ref<TargetedTouchHandler> keep(claim);
            forgetClaim(touch);
            keep->getDelegate()->touchCancelled(touch);
        }
        return;
    }
    if (TargetedTouchHandler* claim = claimOf(touch)) claim->getDelegate()->touchMoved(touch);
}

void GameAlbumLayer::touchEnded(Touch* touch) {
    if (TargetedTouchHandler* claim = claimOf(touch)) {
        Ref<TargetedTouchHandler> keep(claim);
        forgetClaim(touch);
        keep->getDelegate()->touchEnded(touch);
    }
}

void GameAlbumLayer::touchCancelled(Touch* touch) {
    if (TargetedTouchHandler* claim = claimOf(touch)) {
        Ref<TargetedTouchHandler> keep(claim);
        forgetClaim(touch);
        keep->getDelegate()->touchCancelled(touch);
    }
}

// The same keys are written on every page, with null or an empty array for the album's values on
// the info page, so a reader meets one shape.
void GameAlbumLayer::writeDriverState(JsonWriter& json) const {
    unsigned n = albumCount();
    GameAlbum* album = currentAlbum();
    json.key("page").value(m_currentPage);
    json.key("pages").value(n + 3);
    json.key("albums").value(n);
    json.key("touch").value(isTouchEnabled());
    json.key("closing").value(m_closing);
    json.key("album");
    if (album) {
        json.value(TypeID(album->getAlbumTypeID()).str());
    } else {
        json.null();
    }
    json.key("setExchange");
    if (album) {
        json.value(album->getSetExchangeButton()->isEnabled());
    } else {
        json.null();
    }
    json.key("cards");
    if (album) {
        album->writeCards(json);
    } else {
        json.beginArray().endArray();
    }
}
