#pragma once

#include "engine/base/Ref.h"

/// A popup that an owner opened over the running scene with itself as the popup's delegate.
/// The popup is not the owner's child, so either may go first: the owner holds the popup while
/// it is open, and when the owner goes (or opens another) the popup's delegate is cleared, so
/// a popup left on screen never reports to an owner that has gone.
template <class Popup>
class GameOpenedPopup {
public:
    GameOpenedPopup() = default;
    GameOpenedPopup(const GameOpenedPopup&) = delete;
    GameOpenedPopup& operator=(const GameOpenedPopup&) = delete;
    ~GameOpenedPopup() { close(); }

    /// Makes `owner` the delegate of `popup` and holds the popup.
    template <class Owner>
    void open(Popup* popup, Owner* owner) {
        close();
        popup->setDelegate(owner);
        m_popup = popup;
    }
    /// Clears the held popup's delegate and lets it go; the owner calls it when the popup
    /// reports that it closed.
    void close() {
        engine::Ref<Popup> popup = std::move(m_popup);
        if (popup) popup->setDelegate(nullptr);
    }
    Popup* get() const { return m_popup.get(); }

private:
    engine::Ref<Popup> m_popup;
};
