#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundBackend.h"

namespace engine {

/// Plays nothing and records every call in order, for tests and the automation driver.
/// Lines read like "playEffect id=3 file=pull.mp3 loop=false".
class RecordingSoundBackend : public SoundBackend {
public:
    /// Every call recorded so far, oldest first.
    const std::vector<std::string>& calls() const { return m_calls; }
    /// The calls since the last take, and forgets them.
    std::vector<std::string> takeCalls();
    /// Makes preload and play of this file name fail, as an undecodable file would.
    void setUndecodable(const std::string& name) { m_undecodable.insert(name); }

    bool preloadEffect(const SoundFile& file) override;
    void unloadEffect(const SoundFile& file) override;
    bool playEffect(unsigned id, const SoundFile& file, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    bool playBackgroundMusic(const SoundFile& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override { return m_hasMusic && !m_musicPaused; }
    void setEffectsVolume(float volume) override;
    void setBackgroundMusicVolume(float volume) override;

private:
    void record(std::string line) { m_calls.push_back(std::move(line)); }

    std::vector<std::string> m_calls;
    std::size_t m_taken = 0;
    std::set<std::string> m_undecodable;
    bool m_hasMusic = false;
    bool m_musicPaused = false;
};

}  // namespace engine
