/*
 * Turns calls on the backend into text lines appended to one growing list, with no audio device
 * behind them. takeCalls() reads that list through the m_taken mark, so a caller can look at just
 * what happened since its previous look. Two flags follow the background music so that
 * isBackgroundMusicPlaying() can answer without real playback.
 */
#include "engine/audio/RecordingSoundBackend.h"

#include <cstdio>

namespace engine {

namespace {

// Two decimals keep the lines stable to compare: 0.5 becomes "0.50", and 0.7f reads "0.70" with no
// rounding tail.
std::string volumeText(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(volume));
    return text;
}

const char* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

// Copies the tail from m_taken on and moves the mark; m_calls itself is not shortened. With 5
// lines and m_taken at 3 it returns the last two and sets m_taken to 5.
std::vector<std::string> RecordingSoundBackend::takeCalls() {
    std::vector<std::string> recent(m_calls.begin() + static_cast<long>(m_taken), m_calls.end());
    m_taken = m_calls.size();
    return recent;
}

bool RecordingSoundBackend::preloadEffect(const SoundFile& file) {
    if (m_undecodable.count(file.name)) return false;
    record("preloadEffect file=" + file.name);
    return true;
}

void RecordingSoundBackend::unloadEffect(const SoundFile& file) {
    record("unloadEffect file=" + file.name);
}

bool RecordingSoundBackend::playEffect(unsigned id, const SoundFile& file, bool loop) {
    if (m_undecodable.count(file.name)) return false;
    record("playEffect id=" + std::to_string(id) + " file=" + file.name + " loop=" + flag(loop));
    return true;
}

void RecordingSoundBackend::pauseEffect(unsigned id) {
    record("pauseEffect id=" + std::to_string(id));
}

void RecordingSoundBackend::resumeEffect(unsigned id) {
    record("resumeEffect id=" + std::to_string(id));
}

void RecordingSoundBackend::stopEffect(unsigned id) {
    record("stopEffect id=" + std::to_string(id));
}

void RecordingSoundBackend::pauseAllEffects() { record("pauseAllEffects"); }

void RecordingSoundBackend::resumeAllEffects() { record("resumeAllEffects"); }

void RecordingSoundBackend::stopAllEffects() { record("stopAllEffects"); }

bool RecordingSoundBackend::playBackgroundMusic(const SoundFile& file, bool loop) {
    // Leaves before the flags and the list change, so a refused file adds no line and the earlier
    // music keeps its state.
    if (m_undecodable.count(file.name)) return false;
    m_hasMusic = true;
    m_musicPaused = false;
    record("playBackgroundMusic file=" + file.name + " loop=" + flag(loop));
    return true;
}

void RecordingSoundBackend::stopBackgroundMusic() {
    m_hasMusic = false;
    record("stopBackgroundMusic");
}

void RecordingSoundBackend::pauseBackgroundMusic() {
    m_musicPaused = true;
    record("pauseBackgroundMusic");
}

void RecordingSoundBackend::resumeBackgroundMusic() {
    m_musicPaused = false;
    record("resumeBackgroundMusic");
}

void RecordingSoundBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume " + volumeText(volume));
}

void RecordingSoundBackend::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume " + volumeText(volume));
}

}  // namespace engine
