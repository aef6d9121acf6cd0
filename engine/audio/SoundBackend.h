#pragma once

#include <string>

namespace engine {

/// A sound file as the game named it and where the file lookup found it.
struct SoundFile {
    std::string name;
    std::string path;
};

/// What plays sound: SDL2_mixer on desktop, a recorder in tests and the automation driver.
/// Called on the main thread only. Effect ids are chosen by `SoundEngine` and never 0.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    /// Decodes and keeps an effect; false when it cannot be decoded.
    virtual bool preloadEffect(const SoundFile& file) = 0;
    virtual void unloadEffect(const SoundFile& file) = 0;
    /// Starts an effect under `id`, looping until stopped when `loop`; false when it cannot.
    virtual bool playEffect(unsigned id, const SoundFile& file, bool loop) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;

    /// Replaces the background music; false (and the old music goes on) when it cannot.
    virtual bool playBackgroundMusic(const SoundFile& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;

    /// Volumes from 0 (silent) to 1 (full).
    virtual void setEffectsVolume(float volume) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
};

}  // namespace engine
