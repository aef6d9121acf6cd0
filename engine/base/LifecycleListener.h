#pragma once

namespace engine {

/// Engine-wide events for services that must act on them (the settings store saves).
/// Registered with the director (Director::addLifecycleListener) by whoever sets the service
/// up; not retained.
class LifecycleListener {
public:
    virtual ~LifecycleListener() = default;
    /// After each drawn frame, before the autorelease pool drains.
    virtual void onFrameEnd() {}
    /// The app went to the background (after the app's own callback).
    virtual void onEnterBackground() {}
    /// The app comes back (after the app's own callback).
    virtual void onEnterForeground() {}
    /// The process is about to end (Director::end).
    virtual void onExit() {}
};

}  // namespace engine
