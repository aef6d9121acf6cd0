#pragma once

#include <cstdint>

#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/MenuItem.h"

class GameAlbumCardExchange;

/// Told after the exchange panel's submit, whether or not anything was exchanged.
class GameAlbumCardExchangeDelegate {
public:
    virtual ~GameAlbumCardExchangeDelegate() = default;
    virtual void onExchangeSubmit(GameAlbumCardExchange* exchange) = 0;
};

/// The exchange panel: − and + choose how many copies of the card to trade, the labels show
/// the count and the diamonds it is worth, submit trades them through the player record.
/// On "albumCardExchangeBack.png", anchored at its centre.
class GameAlbumCardExchange : public engine::Sprite {
public:
    /// Autoreleased panel for `cardTypeID` (retained); the count starts at the copies held.
    static GameAlbumCardExchange* albumCardExchange(engine::String* cardTypeID);
    using Sprite::init;
    virtual bool init(engine::String* cardTypeID);

    /// Not owned; the card view sets itself.
    void setDelegate(GameAlbumCardExchangeDelegate* delegate) { m_delegate = delegate; }
    engine::String* getCardTypeID() const { return m_cardTypeID; }
    std::uint32_t getExchangeCount() const { return m_exchangeCount; }

    /// Count := copies held.
    void resetExchangeCardCount();
    /// One copy fewer, never below 1.
    void exchangeCountCut(engine::Object* sender);
    /// One copy more, never above the copies held.
    void exchangeCountAdd(engine::Object* sender);
    /// Enables − and + for the count and shows the count and its value.
    void refreshExchangeStatus();
    /// Trades the chosen copies for diamonds; refused silently without a copy.
    void exchangeSubmit(engine::Object* sender);
    /// The tap absorber under the panel's controls: does nothing.
    void maskTouchDown(engine::Object* sender) {}

    engine::MenuItem* getCutButton() const { return m_cutButton; }
    engine::MenuItem* getAddButton() const { return m_addButton; }
    engine::MenuItem* getSubmitButton() const { return m_submitButton; }
    engine::LabelBMFont* getCountLabel() const { return m_countLabel; }
    engine::LabelBMFont* getValueLabel() const { return m_valueLabel; }

    const char* className() const override { return "GameAlbumCardExchange"; }

private:
    std::uint32_t exchangeValue() const;

    GameAlbumCardExchangeDelegate* m_delegate = nullptr;  // not owned
    engine::Ref<engine::String> m_cardTypeID;
    engine::LabelBMFont* m_countLabel = nullptr;  // the rest are held by the tree
    engine::LabelBMFont* m_valueLabel = nullptr;
    engine::MenuItem* m_cutButton = nullptr;
    engine::MenuItem* m_addButton = nullptr;
    engine::MenuItem* m_submitButton = nullptr;
    std::uint32_t m_exchangeCount = 0;
};
