#pragma once

#include "GameAlbumCardExchange.h"
#include "GameAlbumCardInfo.h"

class GameAlbumCardView;

/// The album page that opened a card view.
class GameAlbumCardViewDelegate {
public:
    virtual ~GameAlbumCardViewDelegate() = default;
    /// The view has removed itself.
    virtual void onCloseAlbumCardView(GameAlbumCardView* view) = 0;
    /// An exchange panel's submit ran (the holdings may have changed).
    virtual void onCardExchangeSubmit(GameAlbumCardView* view) = 0;
};

/// The card detail overlay: a dimmed screen that closes the view when tapped, the detail
/// panel and, slid out beneath it on request, the exchange panel. One screen in size at the
/// lower left corner; it adds itself to the running scene.
class GameAlbumCardView : public engine::Sprite,
                          public GameAlbumCardInfoDelegate,
                          public GameAlbumCardExchangeDelegate {
public:
    /// Autoreleased view of `cardTypeID` (retained), or nullptr when a panel's art is missing.
    static GameAlbumCardView* albumCardView(engine::String* cardTypeID);
    using Sprite::init;
    virtual bool init(engine::String* cardTypeID);

    /// Not owned.
    void setDelegate(GameAlbumCardViewDelegate* delegate) { m_delegate = delegate; }
    GameAlbumCardViewDelegate* getDelegate() const { return m_delegate; }
    engine::String* getCardTypeID() const { return m_cardTypeID; }
    GameAlbumCardInfo* getCardInfo() const { return m_cardInfo; }
    GameAlbumCardExchange* getCardExchange() const { return m_cardExchange; }

    /// Adds the view above everything in the running scene and pops the detail panel in.
    void show();
    /// The dimmed screen was tapped: closes the view.
    void maskTouchDown(engine::Object* sender);
    /// Pops both panels out, then hideAnimatedEnd.
    void hide();
    /// Removes the view, then tells the delegate.
    void hideAnimatedEnd();

    void onExchange(GameAlbumCardInfo* info) override;
    void onExchangeSubmit(GameAlbumCardExchange* exchange) override;

    void showExchangeView();
    void hideExchangeView();
    void hideExchangeViewAnimatedEnd();

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameAlbumCardView"; }

private:
    GameAlbumCardViewDelegate* m_delegate = nullptr;  // not owned
    engine::Ref<engine::String> m_cardTypeID;
    GameAlbumCardInfo* m_cardInfo = nullptr;          // held by the tree
    GameAlbumCardExchange* m_cardExchange = nullptr;  // held by the tree
};
