#pragma once

#include "engine/app/Application.h"

namespace engine {
class FrameRenderer;
}

/// The game's application object: start-up sets the director up, runs the home screen and
/// loads every table; going to the background stops the loop and pauses the music, coming
/// back undoes both. Each also posts "GameApplicationDidEnterBackground" /
/// "GameApplicationWillEnterForeground" for the screens that pause themselves.
class GameApplication : public engine::Application {
public:
    /// The view start-up attaches to the director (not owned); the host sets it before the
    /// application runs. Null keeps whatever renderer the director already has.
    static void setGLView(engine::FrameRenderer* view);
    static engine::FrameRenderer* getGLView();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// How many times start-up has run in this process (once, unless a test starts another
    /// application).
    static int launchCount();
};

/// The game's hook the hosts look for: a new application object, created once per process by
/// the host and never destroyed.
engine::Application* createGameApplication();
