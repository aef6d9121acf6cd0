#pragma once

#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/MenuItem.h"

class GameAlbumCardSetExchangeView;

/// The album page that opened a set exchange popup.
class GameAlbumCardSetExchangeViewDelegate {
public:
    virtual ~GameAlbumCardSetExchangeViewDelegate() = default;
    /// The popup has removed itself.
    virtual void onCloseAlbumCardSetExchangeView(GameAlbumCardSetExchangeView* view) = 0;
    /// The exchange button's submit ran (the holdings may have changed).
    virtual void onCardSetExchangeSubmit(GameAlbumCardSetExchangeView* view) = 0;
};

/// The set exchange popup: shows what a complete set of the album is worth and trades one
/// copy of every card of it for that many diamonds. It stays open after an exchange, so
/// further sets can follow while every card still has a copy.
class GameAlbumCardSetExchangeView : public engine::Sprite {
public:
    /// Autoreleased popup of `albumTypeID` (retained), or nullptr when its art is missing.
    static GameAlbumCardSetExchangeView* albumCardSetExchangeView(engine::String* albumTypeID);
    using Sprite::init;
    virtual bool init(engine::String* albumTypeID);

    /// Not owned.
    void setDelegate(GameAlbumCardSetExchangeViewDelegate* delegate) { m_delegate = delegate; }
    engine::String* getAlbumTypeID() const { return m_albumTypeID; }

    /// Adds the popup above everything in the running scene and pops its panel in.
    void show();
    /// The dimmed screen was tapped: closes the popup.
    void maskTouchDown(engine::Object* sender);
    /// The tap absorber under the panel's controls: does nothing.
    void exchangeViewMaskTouchDown(engine::Object* sender) {}
    /// Pops the panel out, then hideAnimatedEnd.
    void hide();
    /// Removes the popup, then tells the delegate.
    void hideAnimatedEnd();

    /// Whether one copy of every card of the set can be traded now.
    bool isCardSetCanExchange() const;
    /// Exchange button enabled exactly when isCardSetCanExchange().
    void refreshExchangeCardSetStatus();
    /// Trades one complete set when it can, then refreshes and tells the delegate.
    void exchangeSubmit(engine::Object* sender);

    engine::Sprite* getPanel() const { return m_panel; }
    engine::LabelBMFont* getValueLabel() const { return m_valueLabel; }
    engine::MenuItem* getExchangeButton() const { return m_exchangeButton; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameAlbumCardSetExchangeView"; }

private:
    GameAlbumCardSetExchangeViewDelegate* m_delegate = nullptr;  // not owned
    engine::Ref<engine::String> m_albumTypeID;
    engine::Sprite* m_panel = nullptr;  // the rest are held by the tree
    engine::LabelBMFont* m_valueLabel = nullptr;
    engine::MenuItem* m_exchangeButton = nullptr;
};
