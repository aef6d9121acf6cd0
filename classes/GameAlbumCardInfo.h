#pragma once

#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/MenuItem.h"

class GameAlbumCardInfo;

/// Told when the detail panel's exchange button asks for the exchange panel.
class GameAlbumCardInfoDelegate {
public:
    virtual ~GameAlbumCardInfoDelegate() = default;
    virtual void onExchange(GameAlbumCardInfo* info) = 0;
};

/// The card detail panel: picture, name, texts, copies held and the exchange button, on
/// "albumCardInfoBack.png" anchored at its centre. A card not collected shows the unknown
/// picture and name; a card the table lacks shows only the background and the button.
class GameAlbumCardInfo : public engine::Sprite {
public:
    /// Autoreleased panel for `cardTypeID` (retained), or nullptr when its art is missing.
    static GameAlbumCardInfo* albumCardInfo(engine::String* cardTypeID);
    using Sprite::init;
    virtual bool init(engine::String* cardTypeID);

    /// Not owned; the card view sets itself.
    void setDelegate(GameAlbumCardInfoDelegate* delegate) { m_delegate = delegate; }
    engine::String* getCardTypeID() const { return m_cardTypeID; }

    /// Exchange button: asks the delegate for the exchange panel when a copy is held.
    void exchange(engine::Object* sender);
    /// The tap absorber under the panel's controls: does nothing.
    void maskTouchDown(engine::Object* sender) {}
    /// Shows the copies held; disables the button once none is left (never re-enables it).
    void refreshCardCount();

    engine::MenuItem* getExchangeButton() const { return m_exchangeButton; }
    /// Null for a card the table does not hold.
    engine::LabelBMFont* getCountLabel() const { return m_countLabel; }

    const char* className() const override { return "GameAlbumCardInfo"; }

private:
    GameAlbumCardInfoDelegate* m_delegate = nullptr;  // not owned
    engine::Ref<engine::String> m_cardTypeID;
    engine::MenuItem* m_exchangeButton = nullptr;  // held by the tree
    engine::LabelBMFont* m_countLabel = nullptr;   // held by the tree
};
