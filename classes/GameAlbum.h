#pragma once

#include <vector>

#include "GameAlbumCardSetExchangeView.h"
#include "GameAlbumCardView.h"
#include "GameOpenedPopup.h"
#include "engine/input/Touch.h"

class GameAlbum;

/// The browser that holds an album page.
class GameAlbumDelegate {
public:
    virtual ~GameAlbumDelegate() = default;
    /// The page's close button was pressed.
    virtual void onCloseAlbum(GameAlbum* album) = 0;
};

/// One album page of the browser, one screen in size: the background, the pictures of the
/// collected cards at their slots, a seal over each collected card with no copy left, the
/// close button and the set exchange button. Tapping a card's area opens its detail view.
///
/// The page is a touch delegate fed by the browser, not registered with the dispatcher: the
/// browser hands it the touches that begin while it is on screen.
class GameAlbum : public engine::Sprite,
                  public GameAlbumCardViewDelegate,
                  public engine::TargetedTouchDelegate,
                  public GameAlbumCardSetExchangeViewDelegate {
public:
    /// Tag of slot i's seal: kSealTag + i.
    static constexpr int kSealTag = 1000;

    /// Autoreleased page of `albumTypeID` (retained) at `index` in the album table.
    static GameAlbum* album(engine::String* albumTypeID, unsigned index);
    using Sprite::init;
    virtual bool init(engine::String* albumTypeID, unsigned index);
    void onExit() override;

    /// Not owned; the browser sets itself.
    void setDelegate(GameAlbumDelegate* delegate) { m_delegate = delegate; }
    engine::String* getAlbumTypeID() const { return m_albumTypeID; }
    unsigned getAlbumIndex() const { return m_albumIndex; }

    /// A card's tap target was activated: opens that card's detail view.
    void albumSelected(engine::Object* sender);
    /// The set exchange button: opens the set exchange popup.
    void exchangeCardSet(engine::Object* sender);
    /// The close button: tells the browser.
    void closeAlbum(engine::Object* sender);
    /// The first tap target, in slot order, under the touch; nullptr when none is.
    engine::MenuItem* albumCardItemForTouch(engine::Touch* touch) const;
    /// Every card collected with a copy to spare (see GameAlbumParts::isCardSetCanExchange).
    bool isCardSetCanExchange() const;
    /// Set button enabled exactly for a complete set; a seal over every collected card
    /// with no copy left, and over no other.
    void refreshExchangeCardSetStatus();

    void onCloseAlbumCardView(GameAlbumCardView* view) override;
    void onCardExchangeSubmit(GameAlbumCardView* view) override;
    void onCloseAlbumCardSetExchangeView(GameAlbumCardSetExchangeView* view) override;
    void onCardSetExchangeSubmit(GameAlbumCardSetExchangeView* view) override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    /// Tap targets in slot order.
    const std::vector<engine::Ref<engine::MenuItem>>& getCardItems() const { return m_cardItems; }
    engine::MenuItem* getSetExchangeButton() const { return m_setExchangeButton; }
    engine::MenuItem* getPressedItem() const { return m_pressedItem; }

    /// The page's cards for the driver: ID, collected, held, picture and seal shown.
    void writeCards(engine::JsonWriter& json) const;
    const char* className() const override { return "GameAlbum"; }

private:
    void press(engine::MenuItem* item);

    GameAlbumDelegate* m_delegate = nullptr;  // not owned
    GameOpenedPopup<GameAlbumCardView> m_cardView;
    GameOpenedPopup<GameAlbumCardSetExchangeView> m_setExchangeView;
    engine::Ref<engine::String> m_albumTypeID;
    unsigned m_albumIndex = 0;
    std::vector<engine::Ref<engine::MenuItem>> m_cardItems;
    engine::MenuItem* m_setExchangeButton = nullptr;  // held by the tree
    engine::Ref<engine::MenuItem> m_pressedItem;
};
