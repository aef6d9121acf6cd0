/*
 * Passes sound requests to the shared SoundEngine and reads the player's switches afresh at each
 * call that starts or resumes sound. Stopping and pausing skip the switches, so what already plays
 * can be silenced after a switch goes off. No state is kept here: effect ids come straight from
 * the engine.
 */
#include "GameSound.h"

#include "UserDataManager.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace GameSound {

unsigned playEffect(const std::string& file, bool loop) {
    if (!UserDataManager::sharedUserDataManager()->isPlaySound()) return 0;
    return engine::SoundEngine::getInstance().playEffect(file, loop);
}

void stopEffect(unsigned id) {
    if (id != 0) engine::SoundEngine::getInstance().stopEffect(id);
}

void pauseEffect(unsigned id) {
    if (id != 0) engine::SoundEngine::getInstance().pauseEffect(id);
}

void resumeEffect(unsigned id) {
    // Checked again because the switch may have changed since the pause: with sound now off, the
    // effect stays paused.
    if (id != 0 && UserDataManager::sharedUserDataManager()->isPlaySound())
        engine::SoundEngine::getInstance().resumeEffect(id);
}

void preloadEffect(const std::string& file) {
    engine::SoundEngine::getInstance().preloadEffect(file);
}

void playBackgroundMusic(const std::string& file) {
    engine::SoundEngine& sound = engine::SoundEngine::getInstance();
    if (!UserDataManager::sharedUserDataManager()->isPlayMusic()) {
        // Merely returning would leave the previous screen's track running.
        sound.stopBackgroundMusic();
        return;
    }
    sound.playBackgroundMusic(file, true);
}

void stopBackgroundMusic() { engine::SoundEngine::getInstance().stopBackgroundMusic(); }

}  // namespace GameSound

namespace GameSound {

void pauseBackgroundMusic() { engine::SoundEngine::getInstance().pauseBackgroundMusic(); }

void resumeBackgroundMusic() {
    if (UserDataManager::sharedUserDataManager()->isPlayMusic())
        engine::SoundEngine::getInstance().resumeBackgroundMusic();
}

void pauseAllEffects() { engine::SoundEngine::getInstance().pauseAllEffects(); }

void resumeAllEffects() {
    if (UserDataManager::sharedUserDataManager()->isPlaySound())
        engine::SoundEngine::getInstance().resumeAllEffects();
}

}  // namespace GameSound
