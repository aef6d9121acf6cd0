#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

/// How a layer takes touches when its touch is enabled.
enum class TouchMode {
    AllAtOnce,  ///< a standard delegate: every touch nobody swallowed
    OneByOne,   ///< a targeted delegate: claims touches one at a time
};

/// A full-window node that can take touches. Covers the window with its origin at (0, 0)
/// whatever its anchor, and scales and rotates about its centre (like a scene).
///
/// With touch enabled, the layer registers with the director's touch dispatcher when it
/// enters the running scene (before its children, so children that register at the same
/// priority are asked first) and unregisters when it leaves.
class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    /// Autoreleased empty layer.
    static Layer* create();
    bool init() override;

    /// Turns touch handling on or off; registers or unregisters at once while running.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    /// One at a time (targeted) or all at once (standard, the default). Takes effect at
    /// once while registered.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    /// Priority used by the default registration (0 by default; lower is asked first).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    /// Whether a touch claimed in one-at-a-time mode is hidden from later handlers
    /// (true by default).
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    /// Registers this layer with the touch dispatcher according to mode, priority and
    /// swallow flag. Subclasses override it to register otherwise.
    virtual void registerWithTouchDispatcher();
    /// Removes every registration of this layer from the touch dispatcher.
    virtual void unregisterWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

    /// Targeted handlers; the default claims nothing.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override {}
    void touchEnded(Touch* touch) override {}
    void touchCancelled(Touch* touch) override {}

    const char* className() const override { return "Layer"; }

private:
    void reregisterIfActive();

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
};

}  // namespace engine
