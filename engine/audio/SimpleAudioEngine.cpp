/*
 * Checks sound requests from the game and hands them to the current backend. A file name goes
 * through resolve(), which finds the path and remembers whether the file's bytes passed the check,
 * and only a good file reaches the backend's play and preload calls. The engine itself keeps what
 * must outlive a backend change: the volumes, the next effect id and the check results. A silent
 * backend fills in when no other is given, so the forwarding calls need no null test.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>

#include "engine/audio/SoundFileCheck.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/RegularFile.h"

namespace engine {

namespace {

// Far above the shipped music (a few hundred kilobytes).
constexpr std::size_t kSoundMaxFileBytes = 64u * 1024u * 1024u;

// Answers success so that running without sound logs no playback errors. Only the music flag is
// kept: it turns true on play and stays so until stop, through pauses too.
class SilentSoundBackend : public SoundBackend {
public:
    bool preloadEffect(const SoundFile&) override { return true; }
    void unloadEffect(const SoundFile&) override {}
    bool playEffect(unsigned, const SoundFile&, bool) override { return true; }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    bool playBackgroundMusic(const SoundFile&, bool) override {
        m_playing = true;
        return true;
    }
    void stopBackgroundMusic() override { m_playing = false; }
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() override { return m_playing; }
    void setEffectsVolume(float) override {}
    void setBackgroundMusicVolume(float) override {}

private:
    bool m_playing = false;
};

}  // namespace

std::unique_ptr<SoundBackend> createSilentSoundBackend() {
    return std::make_unique<SilentSoundBackend>();
}

SoundEngine& SoundEngine::getInstance() {
    static SoundEngine instance;
    return instance;
}

SoundEngine::SoundEngine() : m_backend(createSilentSoundBackend()) {}

SoundEngine::~SoundEngine() = default;

void SoundEngine::setBackend(std::unique_ptr<SoundBackend> backend) {
    m_backend = backend ? std::move(backend) : createSilentSoundBackend();
    m_backend->setEffectsVolume(m_effectsVolume);
    m_backend->setBackgroundMusicVolume(m_musicVolume);
}

bool SoundEngine::resolve(const std::string& file, SoundFile* resolved) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        ENGINE_LOG_ERROR("SoundEngine: cannot find the sound file '%s'", file.c_str());
        return false;
    }
    // Looked up by full path, so two names that lead to the same file share one result.
    auto checked = m_checkedFiles.find(path);
    if (checked == m_checkedFiles.end()) {
        // Read once per file, like a decoder's load: a damaged file is caught here, before
        // a backend would play what it could of it.
        std::string bytes;
        std::string problem;
        bool ok =
            readRegularFile(path, kSoundMaxFileBytes, &bytes, &problem) == FileReadStatus::Ok &&
            checkSoundFile(bytes, &problem);
        if (!ok)
            ENGINE_LOG_ERROR("SoundEngine: '%s' is damaged: %s", path.c_str(), problem.c_str());
        // Failures are stored as well as passes, so a damaged file is read and logged once. A file
        // changed on disk later keeps its first result.
        checked = m_checkedFiles.emplace(path, ok).first;
    }
    if (!checked->second) return false;
    *resolved = SoundFile{file, path};
    return true;
}

void SoundEngine::playBackgroundMusic(const std::string& file, bool loop) {
    SoundFile resolved;
    // A missing or damaged file ends here, before the backend is asked, so the current music goes
    // on.
    if (!resolve(file, &resolved)) return;
    if (!m_backend->playBackgroundMusic(resolved, loop)) {
        ENGINE_LOG_ERROR("SoundEngine: cannot play the music '%s'", resolved.path.c_str());
    }
}

void SoundEngine::stopBackgroundMusic() { m_backend->stopBackgroundMusic(); }

void SoundEngine::pauseBackgroundMusic() { m_backend->pauseBackgroundMusic(); }

void SoundEngine::resumeBackgroundMusic() { m_backend->resumeBackgroundMusic(); }

bool SoundEngine::isBackgroundMusicPlaying() { return m_backend->isBackgroundMusicPlaying(); }

void SoundEngine::preloadEffect(const std::string& file) {
    SoundFile resolved;
    if (!resolve(file, &resolved)) return;
    if (!m_backend->preloadEffect(resolved)) {
        ENGINE_LOG_ERROR("SoundEngine: cannot decode the effect '%s'", resolved.path.c_str());
    }
}

// Skips resolve(), since unloading needs the path but no check. The stored result stays, so a
// later preload does not read the file for checking again.
void SoundEngine::unloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) return;
    m_backend->unloadEffect(SoundFile{file, path});
}

unsigned SoundEngine::playEffect(const std::string& file, bool loop) {
    SoundFile resolved;
    if (!resolve(file, &resolved)) return 0;
    // The id is used up only on success: if 5 fails, the caller gets 0 and the next effect tries 5
    // again.
    unsigned id = m_nextEffectId;
    if (!m_backend->playEffect(id, resolved, loop)) {
        ENGINE_LOG_ERROR("SoundEngine: cannot play the effect '%s'", resolved.path.c_str());
        return 0;
    }
    // Ids are never reused (0 is skipped on wrap-around), so a stale id cannot stop another
    // effect.
    m_nextEffectId = m_nextEffectId + 1 == 0 ? 1 : m_nextEffectId + 1;
    return id;
}

void SoundEngine::pauseEffect(unsigned id) {
    // 0 is what playEffect() returns on failure, so callers may pass its result on without testing
    // it.
    if (id != 0) m_backend->pauseEffect(id);
}

void SoundEngine::resumeEffect(unsigned id) {
    if (id != 0) m_backend->resumeEffect(id);
}

void SoundEngine::stopEffect(unsigned id) {
    if (id != 0) m_backend->stopEffect(id);
}

void SoundEngine::pauseAllEffects() { m_backend->pauseAllEffects(); }

void SoundEngine::resumeAllEffects() { m_backend->resumeAllEffects(); }

void SoundEngine::stopAllEffects() { m_backend->stopAllEffects(); }

namespace {

// Testing for volume >= 0 sends NaN, which fails that comparison, to 0 along with the negatives;
// 1.5 becomes 1.
float clampVolume(float volume) { return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f; }

}  // namespace

void SoundEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void SoundEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    m_backend->setBackgroundMusicVolume(m_musicVolume);
}

}  // namespace engine
