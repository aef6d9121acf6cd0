#pragma once

namespace engine {

/// The game's application object: the engine reports start, background and foreground
/// through it. The game derives one and creates it once; it registers itself as the
/// instance and must live while hosts call it (the game never destroys it).
class Application {
public:
    /// The instance created last, or nullptr.
    static Application* getInstance();
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Before the host has a GL context (the runner's start, files and data folder set): the
    /// place to read what the first screen needs and queue its images for decoding on worker
    /// threads, so they decode while the host makes the context. No GL calls.
    virtual void applicationWillLaunch() {}
    /// Start-up: set the director up and run the first scene. Return false on failure.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The first frame is on screen: the place for start-up work that frame did not need.
    virtual void applicationDidShowFirstFrame() {}
    /// The app left the foreground (stop the loop, pause music).
    virtual void applicationDidEnterBackground() {}
    /// The app comes back (start the loop, resume music).
    virtual void applicationWillEnterForeground() {}
    /// The host's back control (a phone's Back key, Escape on a desktop) was pressed.
    virtual void applicationDidPressBack() {}

    /// Calls applicationDidFinishLaunching the first time; later calls do nothing.
    /// Returns 0 when launching succeeded (now or before), 1 otherwise.
    int run();
    bool isLaunched() const { return m_launched; }

    /// Host entry: the app goes to the background. Calls applicationDidEnterBackground,
    /// then the director's lifecycle listeners (the settings store saves). A repeated call
    /// without enterForeground in between does nothing.
    void enterBackground();
    /// Host entry: the app comes back. Calls applicationWillEnterForeground, then the
    /// listeners. Does nothing unless the app is in the background.
    void enterForeground();
    bool isInBackground() const { return m_inBackground; }

private:
    bool m_launched = false;
    bool m_launchSucceeded = false;
    bool m_inBackground = false;
};

}  // namespace engine
