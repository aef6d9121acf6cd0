#pragma once

#include <vector>

#include "GameAlbum.h"
#include "engine/input/TouchHandler.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class GameAlbumLayer;

/// The screen that opened the album browser.
class GameAlbumLayerDelegate {
public:
    virtual ~GameAlbumLayerDelegate() = default;
    /// The browser has removed itself from the scene (and stopped its music).
    virtual void onCloseAlbumLayer(GameAlbumLayer* layer) = 0;
};

/// The album browser: a full-screen overlay over a black sheet, with a strip of pages that
/// sideways swipes move one screen at a time. Page 0 and the last page are loading pages,
/// pages 1 … n the albums in table order, page n + 1 the info page. Swiping past either end,
/// or a close button, leaves through the nearer loading page and removes the browser.
///
/// An opener stops taking touches itself, makes the browser, sets itself as the delegate and
/// calls show(); when onCloseAlbumLayer arrives it takes touches again and restarts its own
/// music. While open the browser swallows every touch it is given (priority 0).
class GameAlbumLayer : public engine::Layer, public GameAlbumDelegate {
public:
    /// A swipe must move further than this (design points) to turn a page.
    static constexpr float kSwipeDistance = 60;

    /// Autoreleased browser built from the album table and the player record as they are now.
    static GameAlbumLayer* albumLayer();
    bool init() override;

    /// Not owned.
    void setDelegate(GameAlbumLayerDelegate* delegate) { m_delegate = delegate; }

    /// Adds the browser above everything in the running scene and slides the first album in.
    void show();
    /// Close buttons' handler: leaves through the nearer end, then hides.
    void closeAlbum(engine::Object* sender);
    /// Fades the sheet out, then hideAnimatedEnd.
    void hide();
    /// Removes the browser, then tells the delegate.
    void hideAnimatedEnd();
    /// End of every page turn: touches back on, the arrows of the page fade in.
    void turnPageEnd();
    /// "albumBack.mp3", looping, when music is on.
    void startBackgroundMusic();
    void onCloseAlbum(GameAlbum* album) override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    unsigned getCurrentPage() const { return m_currentPage; }
    /// Album pages in table order (page p shows getAlbums()[p − 1]).
    const std::vector<engine::Ref<GameAlbum>>& getAlbums() const { return m_albums; }
    engine::Sprite* getPageStrip() const { return m_pageStrip; }
    engine::Sprite* getLeftArrow() const { return m_leftArrow; }
    engine::Sprite* getRightArrow() const { return m_rightArrow; }
    /// True from the first step of closing on.
    bool isClosing() const { return m_closing; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameAlbumLayer"; }

private:
    unsigned albumCount() const { return static_cast<unsigned>(m_albums.size()); }
    GameAlbum* currentAlbum() const;
    void fadeOutArrows();
    /// Moves the strip to page `page` and ends in turnPageEnd.
    void turnTo(unsigned page);
    /// Leaves through the loading page at the right end (or the left one) and hides.
    void leave(bool rightEnd);
    /// The claim of the page that accepted `touch`, or nullptr.
    engine::TargetedTouchHandler* claimOf(engine::Touch* touch) const;
    void forgetClaim(engine::Touch* touch);

    GameAlbumLayerDelegate* m_delegate = nullptr;  // not owned
    engine::Sprite* m_pageStrip = nullptr;         // held by the tree, as are the next five
    engine::LayerColor* m_background = nullptr;
    engine::Sprite* m_leadingLoadingPage = nullptr;
    engine::Sprite* m_trailingLoadingPage = nullptr;
    engine::Vec2 m_touchStartPoint;
    unsigned m_currentPage = 1;
    /// One handler per claimed touch: its delegate is the page that accepted the touch.
    std::vector<engine::Ref<engine::TargetedTouchHandler>> m_claimedTouches;
    std::vector<engine::Ref<GameAlbum>> m_albums;
    engine::Sprite* m_leftArrow = nullptr;
    engine::Sprite* m_rightArrow = nullptr;
    bool m_closing = false;
};
