#pragma once

#include "engine/base/Object.h"
#include "engine/math/Geometry.h"

namespace engine {

/// One finger on the screen. Locations are world coordinates in design points (origin bottom
/// left); hosts convert from window pixels before dispatch.
class Touch : public Object {
public:
    Touch(int id, Vec2 location)
        : m_id(id), m_start(location), m_previous(location), m_location(location) {}

    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    /// Moves the touch to `location`, remembering the previous one.
    void setLocation(Vec2 location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_location;
};

/// A handler that is asked about one touch at a time (see TouchDispatcher).
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    /// Return true to claim the touch: its moves and its end then come to this handler.
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

/// A handler that sees every touch, after the targeted handlers, unless one swallowed it.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(Touch* const* touches, int count) {}
    virtual void touchesMoved(Touch* const* touches, int count) {}
    virtual void touchesEnded(Touch* const* touches, int count) {}
    virtual void touchesCancelled(Touch* const* touches, int count) {}
};

}  // namespace engine
