#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

/// Ends every scene and clears the director (scheduler, actions, touches, listeners), then
/// attaches the settings store to it again. What fixtures call in place of Director::reset.
void resetDirector();

/// Puts the process back to a known world: the director (as resetDirector), the sprite-frame
/// and texture caches, the file lookup (no root, no search paths), a fixed device clock
/// (2026-01-01 10:00:00), the random seed 1, the settings store closed and moved to a fresh
/// folder of this run, and every reset registered with addWorldReset (the game's managers).
void resetWorld();

/// Adds `reset` to what resetWorld does (after the engine's part). The game's test support
/// registers the game's one reset of its managers.
void addWorldReset(void (*reset)());

/// The test world: resetWorld before and after each test, and at the end no engine object
/// alive that was not alive before, and no failed assertion that the test did not capture
/// (a LogCapture installed by the test takes the lines it expects).
class TestWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Frames of 1/60 s through the director.
    void frame(int count = 1);

    long m_baseline = 0;

private:
    engine::LogSink m_previousSink;
    std::vector<std::string> m_unexpected;
};

}  // namespace testsupport
