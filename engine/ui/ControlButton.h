#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/scene/Layer.h"

namespace engine {

/// What happened to a control; values combine as bits.
enum class ControlEvent : unsigned {
    TouchDown = 1u << 0,
    DragInside = 1u << 1,
    DragOutside = 1u << 2,
    TouchUpInside = 1u << 5,
    TouchUpOutside = 1u << 6,
    TouchCancel = 1u << 7,
};
inline ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class ControlState { Normal, Highlighted, Disabled };

/// A member function told about a control event.
using ControlHandler = void (Object::*)(Object* sender, ControlEvent event);
#define control_selector(method) static_cast<::engine::ControlHandler>(&method)

/// A button drawn on a nine-slice background, with its own touch priority (0 by default;
/// it claims and swallows touches that land on it).
///
/// Touch down highlights it (shows the highlighted background, zooms to 1.1 when zoom on
/// touch is on) and sends TouchDown; lifting inside sends TouchUpInside, outside
/// TouchUpOutside. Targets are not retained. The anchor is the centre; the content size is
/// the preferred size.
class ControlButton : public Layer {
public:
    /// Autoreleased button on `background` (retained), or nullptr when it is null.
    static ControlButton* create(Scale9Sprite* background);
    bool initWithBackground(Scale9Sprite* background);

    void setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state);
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    /// Size of the button in points; every background is drawn at it.
    void setPreferredSize(Size size);
    Size getPreferredSize() const { return m_preferredSize; }
    void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    bool isZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isHighlighted() const { return m_highlighted; }

    /// Calls `action` on `target` for each of `events`.
    void addTargetWithActionForControlEvents(Object* target, ControlHandler action,
                                             ControlEvent events);
    void removeTargetWithActionForControlEvents(Object* target, ControlHandler action,
                                                ControlEvent events);
    /// Calls `handler` for each of `events`.
    void addHandlerForControlEvents(std::function<void(ControlButton*, ControlEvent)> handler,
                                    ControlEvent events);

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

    const char* className() const override { return "ControlButton"; }

private:
    struct Target {
        Object* target;
        ControlHandler action;
        std::function<void(ControlButton*, ControlEvent)> handler;
        unsigned events;
    };
    bool isTouchInside(Touch* touch) const;
    void setHighlighted(bool highlighted);
    void sendActions(ControlEvent event);
    void updateBackground();

    Ref<Scale9Sprite> m_backgrounds[3];
    Size m_preferredSize;
    std::vector<Target> m_targets;
    bool m_zoomOnTouchDown = true;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_tracking = false;
    float m_scaleBeforeZoom = 1;
};

}  // namespace engine
