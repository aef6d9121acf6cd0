#include "GamePlayLoopingSounds.h"

#include <string>
#include <vector>

#include "ResultsTestSupport.h"

namespace {

using LoopingSoundsTest = results_test::ResultsTest;
using Calls = std::vector<std::string>;

// The tick starts once under three seconds, is not started again while it plays, pauses when
// time is added, starts afresh when the clock falls again, and stops at the time-out.
TEST_F(LoopingSoundsTest, TheTickFollowsTheLastThreeSecondsOfTheClock) {
    GamePlayLoopingSounds sounds;
    takeSounds();
    sounds.followClock(3.5f);
    EXPECT_EQ(takeSounds(), Calls{});
    sounds.followClock(2.9f);
    sounds.followClock(2.8f);
    const Calls started = takeSounds();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(playedEffect(started, "time_count_effect.mp3"));
    EXPECT_NE(started[0].find("loop=true"), std::string::npos);

    const std::size_t at = started[0].find("id=") + 3;
    const std::string id = started[0].substr(at, started[0].find(' ', at) - at);
    sounds.followClock(5);  // an add-time item
    EXPECT_EQ(takeSounds(), Calls{"pauseEffect id=" + id});
    sounds.followClock(2.5f);
    const Calls again = takeSounds();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0], "stopEffect id=" + id);
    EXPECT_TRUE(playedEffect(again, "time_count_effect.mp3"));
    sounds.stopTick();
    EXPECT_EQ(takeSounds().size(), 1u);
}

// Under the pause menu the tick stops and the hum pauses; resuming starts the tick afresh and
// resumes the hum; a status that runs out ends its hum for good.
TEST_F(LoopingSoundsTest, HoldAndResumeKeepBothLoopsInStep) {
    GamePlayLoopingSounds sounds;
    sounds.startStatusHum();
    sounds.followClock(2);
    takeSounds();
    sounds.hold();
    const Calls held = takeSounds();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].rfind("stopEffect", 0), 0u);
    EXPECT_EQ(held[1].rfind("pauseEffect", 0), 0u);
    sounds.resume(2);
    const Calls resumed = takeSounds();
    EXPECT_TRUE(playedEffect(resumed, "time_count_effect.mp3"));
    EXPECT_EQ(resumed.back().rfind("resumeEffect", 0), 0u);

    sounds.endStatusHum();
    takeSounds();
    sounds.resume(2);  // the tick plays; no hum is left to resume
    EXPECT_EQ(takeSounds(), Calls{});
}

TEST_F(LoopingSoundsTest, WithSoundOffNothingPlaysOrIsResumed) {
    record()->setPlaySwitchesForTesting(true, false);
    GamePlayLoopingSounds sounds;
    takeSounds();
    sounds.startStatusHum();
    sounds.followClock(1);
    sounds.hold();
    sounds.resume(1);
    sounds.stopAll();
    EXPECT_EQ(takeSounds(), Calls{});
}

}  // namespace
