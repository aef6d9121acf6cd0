#pragma once

#include "engine/app/Application.h"

/// The game's application object: start-up sets the director up, runs the home screen and
/// loads every table; going to the background stops the loop and pauses the music, coming
/// back undoes both. Each also posts kDidEnterBackground / kWillEnterForeground for the screens
/// that pause themselves.
class GameApplication : public engine::Application {
public:
    static constexpr const char* kDidEnterBackground = "GameApplicationDidEnterBackground";
    static constexpr const char* kWillEnterForeground = "GameApplicationWillEnterForeground";

    /// Adds the search paths, registers the page index and queues the home screen's first
    /// frame's pictures for decoding on worker threads. Launching does it when no runner did.
    void applicationWillLaunch() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidShowFirstFrame() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    /// Back pauses a running round and, on the home screen, asks the host whether to quit.
    void applicationDidPressBack() override;

    /// How many times start-up has run in this process (once, unless a test starts another
    /// application).
    static int launchCount();

private:
    bool m_prepared = false;
};

/// A new application object, made once per process by the host's runner (see setUpGameStart)
/// and never destroyed.
engine::Application* createGameApplication();
