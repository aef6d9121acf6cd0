#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/SoundBackend.h"

namespace engine {

/// Background music and sound effects, played through a `SoundBackend`.
/// File names are looked up with `FileUtils`; a missing or undecodable file is logged and the
/// call does nothing (`playEffect` then returns 0). Main thread only.
class SoundEngine {
public:
    /// The process-wide engine; it starts with a silent backend until a host sets one.
    static SoundEngine& getInstance();

    SoundEngine();
    ~SoundEngine();

    /// Replaces the backend (owned); null restores the silent one.
    void setBackend(std::unique_ptr<SoundBackend> backend);
    /// The current backend (not owned by the caller; valid until the next setBackend).
    SoundBackend* getBackend() const { return m_backend.get(); }

    /// Plays `file` as the background music, once or looping, replacing what played before.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();

    /// Decodes an effect ahead of its first play.
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    /// Plays an effect; returns its id for pause/resume/stop, or 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop = false);
    /// Ids that ended or were never given are ignored.
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    /// Volumes from 0 to 1 (clamped).
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }

private:
    bool resolve(const std::string& file, SoundFile* resolved);

    std::unique_ptr<SoundBackend> m_backend;
    unsigned m_nextEffectId = 1;
    /// Whether each sound file found so far passed its check; a damaged one is reported the
    /// first time it is used and refused quietly after that.
    std::unordered_map<std::string, bool> m_checkedFiles;
    float m_effectsVolume = 1.0f;
    float m_musicVolume = 1.0f;
};

/// A backend that plays nothing and accepts everything.
std::unique_ptr<SoundBackend> createSilentSoundBackend();

}  // namespace engine
