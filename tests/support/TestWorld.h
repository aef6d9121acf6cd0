#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

/// Ends every scene and clears the director (scheduler, actions, touches, listeners), then
/// attaches the settings store to it again. What fixtures call in place of Director::reset.
void resetDirector();

/// Puts the process back to a known world: the director (as resetDirector), the sprite-frame,
/// bitmap-font and texture caches, the file lookup (no root, no search paths), a fixed device clock
/// (2026-01-01 10:00:00), the random seed 1, the settings store closed and moved to a fresh
/// folder of this run, and every reset registered with addWorldReset (the game's managers).
void resetWorld();

/// Adds `reset` to what resetWorld does (after the engine's part). The game's test support
/// registers the game's one reset of its managers.
void addWorldReset(void (*reset)());

/// The test world around every test of a binary whose main installs it (support/TestMain.cpp):
/// resetWorld before and after each test, and at the end no engine object alive that was not
/// alive before, and no failed assertion that the test did not capture (a LogCapture installed
/// by the test takes the lines it expects). Both checks fail the test they ran around.
class TestWorldListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;
};

/// Engine objects alive when the running test started (after the world was reset), plus those
/// the run keeps that the test happened to make first (keptForTheRun).
long liveObjectBaseline();
/// `count` objects just made are the run's, not the running test's (the shared off-screen host
/// a first render test starts): the leak check does not count them.
void keptForTheRun(long count);

/// The settings-store folder the world made for the running test (the process's store points
/// there when the test starts; the world moves it away and a fresh one comes with the next test).
std::string storeFolder();

/// A fixture's base: the world itself is the listener's. This resets it once more at TearDown,
/// while the fixture's members still exist (scenes the director ends there may write into
/// them), and steps the director.
class TestWorld : public ::testing::Test {
protected:
    void TearDown() override;
    /// Frames of 1/60 s through the director.
    void frame(int count = 1);
};

}  // namespace testsupport
