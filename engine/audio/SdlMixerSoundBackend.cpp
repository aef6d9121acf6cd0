/*
 * Plays sound effects on SDL2_mixer channels and music through the mixer's single music stream.
 * Construction starts a helper thread that runs open(); ready() joins it and logs what went wrong,
 * after which the members it wrote may be read. Decoded effects stay cached by path, and two
 * tables tie effect ids to channels in both directions, so they have to change together. When the
 * device does not open, m_open stays false and play calls report success without making a sound.
 */
#include "engine/audio/SdlMixerSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The most effects that can sound at once; a further playEffect fails until a channel is free.
constexpr int kChannels = 32;

class SdlMixerSoundBackend : public SoundBackend {
public:
    // The device opens on a helper thread: a window's start need not wait for the sound
    // system's probing. Every call waits for it first. SDL keeps per-thread state (its error
    // text) that outlives a thread it did not start, so the helper hands it back before it ends.
    SdlMixerSoundBackend()
        : m_opening([this] {
              open();
              SDL_TLSCleanup();
          }) {}

    ~SdlMixerSoundBackend() override {
        // The helper must be joined even if no sound was ever played: destroying a thread that is
        // still joinable ends the program.
        ready();
        if (m_open) {
            // Playback stops before the chunks and music are freed, and all of them are freed
            // while the device is still open.
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            if (m_music) Mix_FreeMusic(m_music);
            for (auto& entry : m_chunks) Mix_FreeChunk(entry.second);
            Mix_CloseAudio();
        }
        Mix_Quit();
        // Audio is shut down only if open() started it, including when the device itself then
        // failed to open. A subsystem that somebody else started is left running.
        if (m_initialisedSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool preloadEffect(const SoundFile& file) override { return !m_open || chunkFor(file); }

    void unloadEffect(const SoundFile& file) override {
        ready();
        // Nothing is decoded without a device, so the lookup also ends the call early in that
        // case.
        auto found = m_chunks.find(file.path);
        if (found == m_chunks.end()) return;
        for (int channel = 0; channel < static_cast<int>(m_idOnChannel.size()); ++channel) {
            // The mixer still reports a channel's last chunk after it has finished, so this also
            // clears the ids of effects that ended by themselves. No channel may refer to the
            // chunk once it is freed.
            if (Mix_GetChunk(channel) == found->second) stopChannel(channel);
        }
        Mix_FreeChunk(found->second);
        m_chunks.erase(found);
    }

    bool playEffect(unsigned id, const SoundFile& file, bool loop) override {
        ready();
        // Without a device the effect counts as played, so a machine with no sound does not turn
        // each play into a failure.
        if (!m_open) return true;
        Mix_Chunk* chunk = chunkFor(file);
        if (!chunk) return false;
        // Channel -1 asks for the first free one. The loop argument counts repeats after the first
        // play: 0 plays once, -1 repeats until stopped.
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= static_cast<int>(m_idOnChannel.size())) {
            ENGINE_LOG_WARNING("SoundEngine: no free channel for '%s'", file.name.c_str());
            return false;
        }
        // Nothing is noted when an effect ends, so the channel may still carry its old id. That id
        // is dropped here, or a later stop of the old effect would silence the new one.
        m_channelOfId.erase(m_idOnChannel[static_cast<std::size_t>(channel)]);
        m_idOnChannel[static_cast<std::size_t>(channel)] = id;
        m_channelOfId[id] = channel;
        return true;
    }

    void pauseEffect(unsigned id) override {
        ready();
        int channel = channelOf(id);
        if (channel >= 0) Mix_Pause(channel);
    }
    void resumeEffect(unsigned id) override {
        ready();
        int channel = channelOf(id);
        if (channel >= 0) Mix_Resume(channel);
    }
    void stopEffect(unsigned id) override {
        ready();
        int channel = channelOf(id);
        if (channel >= 0) stopChannel(channel);
    }
    void pauseAllEffects() override {
        ready();
        if (m_open) Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        ready();
        if (m_open) Mix_Resume(-1);
    }
    void stopAllEffects() override {
        ready();
        if (!m_open) return;
        Mix_HaltChannel(-1);
        m_channelOfId.clear();
        // Slots go back to 0, which is never an effect id, and the table keeps its length because
        // that is the channel count.
        m_idOnChannel.assign(m_idOnChannel.size(), 0);
    }

    bool playBackgroundMusic(const SoundFile& file, bool loop) override {
        ready();
        if (!m_open) return true;
        // The new file is loaded before the old music is touched, so one that cannot be decoded
        // leaves the current music playing.
        Mix_Music* music = Mix_LoadMUS(file.path.c_str());
        if (!music) {
            ENGINE_LOG_ERROR("SoundEngine: cannot decode '%s' (%s)", file.path.c_str(),
                             Mix_GetError());
            return false;
        }
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        m_music = music;
        // Unlike for channels, this argument counts whole plays: 1 plays once and -1 loops for
        // good.
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
            ENGINE_LOG_ERROR("SoundEngine: cannot start '%s' (%s)", file.path.c_str(),
                             Mix_GetError());
            return false;
        }
        return true;
    }
    void stopBackgroundMusic() override {
        ready();
        if (m_open) Mix_HaltMusic();
    }
    void pauseBackgroundMusic() override {
        ready();
        if (m_open) Mix_PauseMusic();
    }
    void resumeBackgroundMusic() override {
        ready();
        if (m_open) Mix_ResumeMusic();
    }
    bool isBackgroundMusicPlaying() override {
        ready();
        return m_open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }

    void setEffectsVolume(float volume) override {
        ready();
        // Scales 0..1 to the mixer's 0..128 and drops the fraction: 0.5 gives 64, 0.3 gives 38.
        // Channel -1 sets all channels.
        if (m_open) Mix_Volume(-1, static_cast<int>(volume * MIX_MAX_VOLUME));
    }
    void setBackgroundMusicVolume(float volume) override {
        ready();
        if (m_open) Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
    }

private:
    // On the helper: what went wrong is logged by ready(), on the thread that uses sound.
    void open() {
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                m_openError = std::string("no audio (") + SDL_GetError() + "); sound is off";
                return;
            }
            m_initialisedSdl = true;
        }
        // A missing mp3 decoder is only a warning; the device still opens, so other formats can
        // play.
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
            m_openWarning = std::string("no mp3 decoder (") + Mix_GetError() + ")";
        // 44100 Hz stereo with a buffer of 1024 sample frames, about 23 ms of sound.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            m_openError =
                std::string("cannot open the audio device (") + Mix_GetError() + "); sound is off";
            return;
        }
        m_open = true;
        // The table takes the number of channels actually allocated, which may be below kChannels;
        // the bounds checks elsewhere use its size.
        m_idOnChannel.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    }
    void ready() {
        // The thread is joinable only until the first join, so later calls return at once and the
        // messages are logged a single time.
        if (!m_opening.joinable()) return;
        m_opening.join();
        if (!m_openWarning.empty()) ENGINE_LOG_WARNING("SoundEngine: %s", m_openWarning.c_str());
        if (!m_openError.empty()) ENGINE_LOG_ERROR("SoundEngine: %s", m_openError.c_str());
    }

    Mix_Chunk* chunkFor(const SoundFile& file) {
        auto found = m_chunks.find(file.path);
        if (found != m_chunks.end()) return found->second;
        Mix_Chunk* chunk = Mix_LoadWAV(file.path.c_str());
        if (!chunk) {
            ENGINE_LOG_ERROR("SoundEngine: cannot decode '%s' (%s)", file.path.c_str(),
                             Mix_GetError());
            return nullptr;
        }
        // The cache owns the chunk until unloadEffect or the destructor frees it. Failures are not
        // stored, so a bad file is tried and logged again on its next use.
        m_chunks.emplace(file.path, chunk);
        return chunk;
    }

    // The channel still playing effect `id`, or -1 once another effect took it over.
    int channelOf(unsigned id) const {
        auto found = m_channelOfId.find(id);
        if (found == m_channelOfId.end()) return -1;
        // The map entry counts only if the channel's own slot still names this id.
        return m_idOnChannel[static_cast<std::size_t>(found->second)] == id ? found->second : -1;
    }

    void stopChannel(int channel) {
        Mix_HaltChannel(channel);
        m_channelOfId.erase(m_idOnChannel[static_cast<std::size_t>(channel)]);
        m_idOnChannel[static_cast<std::size_t>(channel)] = 0;
    }

    bool m_open = false;
    bool m_initialisedSdl = false;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    std::unordered_map<unsigned, int> m_channelOfId;
    // Indexed by channel: the id last started there, or 0 for none. It is the inverse of
    // m_channelOfId.
    std::vector<unsigned> m_idOnChannel;
    Mix_Music* m_music = nullptr;
    std::string m_openError, m_openWarning;
    std::thread m_opening;  // last: it starts once the members it sets are made
};

}  // namespace

// Returns while the device may still be opening; a failure shows up in the log later, not in the
// result.
std::unique_ptr<SoundBackend> createSdlMixerSoundBackend() {
    return std::make_unique<SdlMixerSoundBackend>();
}

}  // namespace engine
