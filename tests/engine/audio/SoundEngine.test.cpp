/*
 * Drives a SoundEngine whose backend writes each call down as a line of text, then repeats the
 * main steps with the SDL_mixer backend. SetUp points the shared FileUtils at the audio fixtures
 * and hands the recorder to the engine, keeping a plain pointer to read it by. takeCalls() returns
 * the lines and empties the record, so each check sees what happened since the one before.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SdlMixerSoundBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/io/LogCapture.h"

using engine::FileUtils;
using engine::RecordingSoundBackend;
using engine::SoundEngine;
using SoundCalls = std::vector<std::string>;

namespace {

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // FileUtils is shared by the whole process, so the old root is kept for TearDown to put
        // back.
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        FileUtils::getInstance().setResourceRoot(CF_SOURCE_DIR "/tests/fixtures/audio");
        auto recorder = std::make_unique<RecordingSoundBackend>();
        // Taken before the move, which leaves the unique_ptr empty. The engine owns the recorder
        // from then on, and the pointer holds good until another backend is set.
        m_recorder = recorder.get();
        m_sound.setBackend(std::move(recorder));
        m_recorder->takeCalls();  // the volumes handed to a new backend
    }
    void TearDown() override { FileUtils::getInstance().setResourceRoot(m_savedRoot); }

    SoundEngine m_sound;
    RecordingSoundBackend* m_recorder = nullptr;
    std::string m_savedRoot;
};

TEST_F(SoundEngineTest, EffectsGetDistinctIdsAndEveryCallIsRecordedInOrder) {
    m_sound.preloadEffect("tone.mp3");
    unsigned first = m_sound.playEffect("tone.mp3");
    unsigned looping = m_sound.playEffect("tone.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(looping, 0u);
    EXPECT_NE(first, looping);
    m_sound.pauseEffect(looping);
    m_sound.resumeEffect(looping);
    m_sound.stopEffect(looping);
    m_sound.stopEffect(0);  // "no effect" is never passed on
    m_sound.pauseAllEffects();
    m_sound.resumeAllEffects();
    m_sound.stopAllEffects();
    m_sound.unloadEffect("tone.mp3");
    std::string a = std::to_string(first);
    std::string b = std::to_string(looping);
    EXPECT_EQ(m_recorder->takeCalls(),
              (SoundCalls{"preloadEffect file=tone.mp3",
                          "playEffect id=" + a + " file=tone.mp3 loop=false",
                          "playEffect id=" + b + " file=tone.mp3 loop=true", "pauseEffect id=" + b,
                          "resumeEffect id=" + b, "stopEffect id=" + b, "pauseAllEffects",
                          "resumeAllEffects", "stopAllEffects", "unloadEffect file=tone.mp3"}));
    // Nothing is left, because the takeCalls() above emptied the record.
    EXPECT_TRUE(m_recorder->takeCalls().empty());
}

TEST_F(SoundEngineTest, MusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(m_sound.isBackgroundMusicPlaying());
    m_sound.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(m_sound.isBackgroundMusicPlaying());
    m_sound.pauseBackgroundMusic();
    // Paused music counts as not playing, just like stopped music.
    EXPECT_FALSE(m_sound.isBackgroundMusicPlaying());
    m_sound.resumeBackgroundMusic();
    EXPECT_TRUE(m_sound.isBackgroundMusicPlaying());
    m_sound.stopBackgroundMusic();
    EXPECT_FALSE(m_sound.isBackgroundMusicPlaying());
    EXPECT_EQ(m_recorder->takeCalls(),
              (SoundCalls{"playBackgroundMusic file=tone.mp3 loop=true", "pauseBackgroundMusic",
                          "resumeBackgroundMusic", "stopBackgroundMusic"}));
}

TEST_F(SoundEngineTest, MissingRefusedOrUndecodableFilesAreLoggedAndDoNothing) {
    m_recorder->setUndecodable("broken.mp3");
    // Gives the failing requests below some music to leave undisturbed. Its call is taken off the
    // record so that it does not enter the final count.
    m_sound.playBackgroundMusic("tone.mp3", true);
    m_recorder->takeCalls();
    unsigned before = m_sound.playEffect("tone.mp3");
    // The second name leads back to the real tone.mp3 but is refused for leaving the root, and the
    // third is refused as an absolute path.
    for (const char* name : {"absent.mp3", "../audio/tone.mp3", "/tmp/tone.mp3", "broken.mp3"}) {
        // A new capture for each name, so its errors are counted from zero.
        testing_io::LogCapture log;
        EXPECT_EQ(m_sound.playEffect(name), 0u) << name;
        m_sound.preloadEffect(name);
        m_sound.playBackgroundMusic(name, false);
        // A damaged file is reported once, naming it; a missing or refused name at each use.
        if (std::string(name) == "broken.mp3") {
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_NE(log.errors()[0].find("broken.mp3' is damaged"), std::string::npos);
        } else {
            // At least one error for each of the three calls: play, preload and music.
            EXPECT_GE(log.errors().size(), 3u) << name;
        }
    }
    EXPECT_TRUE(m_sound.isBackgroundMusicPlaying());        // the old music goes on
    EXPECT_EQ(m_sound.playEffect("tone.mp3"), before + 1);  // failures use up no id
    // The two calls are the good effects before and after the loop; none of the twelve failing
    // requests reached the record.
    EXPECT_EQ(m_recorder->takeCalls().size(), 2u);
}

TEST_F(SoundEngineTest, VolumesAreClampedAndPassedToANewBackend) {
    m_sound.setEffectsVolume(2.0f);
    // NaN compares false with everything, so a plain clamp could let it through; the engine has to
    // turn it into 0.
    m_sound.setBackgroundMusicVolume(std::nanf(""));
    EXPECT_EQ(m_sound.getEffectsVolume(), 1.0f);
    EXPECT_EQ(m_sound.getBackgroundMusicVolume(), 0.0f);
    m_sound.setEffectsVolume(0.5f);
    EXPECT_EQ(m_recorder->takeCalls(),
              (SoundCalls{"setEffectsVolume 1.00", "setBackgroundMusicVolume 0.00",
                          "setEffectsVolume 0.50"}));
    auto next = std::make_unique<RecordingSoundBackend>();
    RecordingSoundBackend* recorder = next.get();
    m_sound.setBackend(std::move(next));
    m_recorder = nullptr;  // freed by setBackend
    // The new backend gets the volumes in force, 0.50 and 0.00, and not the earlier 1.00.
    EXPECT_EQ(recorder->calls(),
              (SoundCalls{"setEffectsVolume 0.50", "setBackgroundMusicVolume 0.00"}));
}

// SDL reads the driver's name when its audio is opened, so the variable is set before the backend
// is made. The dummy driver needs no sound hardware.
TEST_F(SoundEngineTest, SdlMixerPlaysMp3EffectsAndMusicOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_io::LogCapture log;
    m_recorder = nullptr;
    m_sound.setBackend(engine::createSdlMixerSoundBackend());
    m_sound.preloadEffect("tone.mp3");
    unsigned once = m_sound.playEffect("tone.mp3");
    unsigned looping = m_sound.playEffect("tone.mp3", true);
    EXPECT_NE(once, 0u);
    EXPECT_NE(looping, 0u);
    m_sound.pauseEffect(looping);
    m_sound.resumeEffect(looping);
    m_sound.stopEffect(looping);
    m_sound.stopEffect(looping);  // an id that ended is ignored
    m_sound.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(m_sound.isBackgroundMusicPlaying());
    m_sound.pauseBackgroundMusic();
    EXPECT_FALSE(m_sound.isBackgroundMusicPlaying());
    m_sound.resumeBackgroundMusic();
    EXPECT_TRUE(m_sound.isBackgroundMusicPlaying());
    // Stops the effects but not the music, which is still playing at the check after broken.mp3.
    m_sound.stopAllEffects();
    m_sound.unloadEffect("tone.mp3");
    EXPECT_NE(m_sound.playEffect("tone.mp3"), 0u);  // decoded again after the unload
    // Checked before broken.mp3 adds its error. The front() call is evaluated just when the check
    // fails, so an empty list does no harm.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();

    EXPECT_EQ(m_sound.playEffect("broken.mp3"), 0u);
    m_sound.playBackgroundMusic("broken.mp3", true);
    EXPECT_TRUE(m_sound.isBackgroundMusicPlaying());
    // Two uses of the damaged file, as an effect and as music, give one error.
    EXPECT_EQ(log.errors().size(), 1u);
    m_sound.stopBackgroundMusic();
    m_sound.setBackend(nullptr);  // closes the device
}

}  // namespace
