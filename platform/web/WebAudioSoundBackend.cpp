/*
 * Passes the engine's sound calls on to Module.cfAudio, the page's JavaScript audio object, which
 * must be set before the first call. Each backend method calls one EM_JS function, which turns C
 * values into JavaScript ones; yes-or-no answers return as 1 or 0. The backend has no fields, so
 * it keeps no record of what is loaded or playing.
 */
#include "platform/web/WebAudioSoundBackend.h"

#include <emscripten.h>

// Each call hands over to the page's audio object, which owns every browser object.
// clang-format off
EM_JS(int, cf_audio_preload, (const char* path), { return Module.cfAudio.preload(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, cf_audio_unload, (const char* path), { Module.cfAudio.unload(UTF8ToString(path)); });
// UTF8ToString copies the path into a JavaScript string during the call, so the caller's c_str()
// need not outlive it.
EM_JS(int, cf_audio_play, (unsigned id, const char* path, int loop), { return Module.cfAudio.play(id, UTF8ToString(path), !!loop) ? 1 : 0; });
// `what` crosses as a plain number from Verb, so the page must agree on those values:
// stopEffect(7) arrives as effect(7, 2).
EM_JS(void, cf_audio_effect, (unsigned id, int what), { Module.cfAudio.effect(id, what); });
EM_JS(void, cf_audio_all_effects, (int what), { Module.cfAudio.allEffects(what); });
EM_JS(int, cf_audio_play_music, (const char* path, int loop), { return Module.cfAudio.playMusic(UTF8ToString(path), !!loop) ? 1 : 0; });
EM_JS(void, cf_audio_music, (int what), { Module.cfAudio.music(what); });
EM_JS(int, cf_audio_music_playing, (), { return Module.cfAudio.isMusicPlaying() ? 1 : 0; });
EM_JS(void, cf_audio_volume, (int music, float volume), { Module.cfAudio.volume(!!music, volume); });
// clang-format on

namespace platform {

namespace {

// The verbs the page's effect and music calls take.
enum Verb { kPause = 0, kResume = 1, kStop = 2 };

class WebAudioSoundBackend : public engine::SoundBackend {
public:
    bool preloadEffect(const engine::SoundFile& file) override {
        return cf_audio_preload(file.path.c_str()) != 0;
    }
    void unloadEffect(const engine::SoundFile& file) override {
        cf_audio_unload(file.path.c_str());
    }
    // The caller picks the id, and pause, resume and stop pass it on unchanged. JavaScript sees it
    // as signed, so 4294967295 arrives as -1, but the same way in every call.
    bool playEffect(unsigned id, const engine::SoundFile& file, bool loop) override {
        return cf_audio_play(id, file.path.c_str(), loop ? 1 : 0) != 0;
    }
    void pauseEffect(unsigned id) override { cf_audio_effect(id, kPause); }
    void resumeEffect(unsigned id) override { cf_audio_effect(id, kResume); }
    void stopEffect(unsigned id) override { cf_audio_effect(id, kStop); }
    void pauseAllEffects() override { cf_audio_all_effects(kPause); }
    void resumeAllEffects() override { cf_audio_all_effects(kResume); }
    void stopAllEffects() override { cf_audio_all_effects(kStop); }

    bool playBackgroundMusic(const engine::SoundFile& file, bool loop) override {
        return cf_audio_play_music(file.path.c_str(), loop ? 1 : 0) != 0;
    }
    void stopBackgroundMusic() override { cf_audio_music(kStop); }
    void pauseBackgroundMusic() override { cf_audio_music(kPause); }
    void resumeBackgroundMusic() override { cf_audio_music(kResume); }
    bool isBackgroundMusicPlaying() override { return cf_audio_music_playing() != 0; }

    // The first argument picks the channel: 0 for effects, 1 for music.
    void setEffectsVolume(float volume) override { cf_audio_volume(0, volume); }
    void setBackgroundMusicVolume(float volume) override { cf_audio_volume(1, volume); }
};

}  // namespace

std::unique_ptr<engine::SoundBackend> createWebAudioSoundBackend() {
    return std::make_unique<WebAudioSoundBackend>();
}

}  // namespace platform
