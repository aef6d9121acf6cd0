/*
 * Keeps the tick and the hum to one instance each: before a new one starts, whatever still runs
 * under the old id is stopped.
 */
#include "GamePlayLoopingSounds.h"

#include "GameSound.h"

void GamePlayLoopingSounds::followClock(float remainTime) {
    if (remainTime >= kTickFrom) {
        GameSound::pauseEffect(m_tickID);
        m_tickPlaying = false;
    } else {
        restartTickIfDue(remainTime);
    }
}

void GamePlayLoopingSounds::restartTickIfDue(float remainTime) {
    if (remainTime >= kTickFrom || m_tickPlaying) return;
    GameSound::stopEffect(m_tickID);
    m_tickID = GameSound::playEffect("time_count_effect.mp3", true);
    // An id of 0 leaves the flag false, so the next call under kTickFrom tries to play again.
    m_tickPlaying = m_tickID != 0;
}

void GamePlayLoopingSounds::stopTick() {
    GameSound::stopEffect(m_tickID);
    m_tickPlaying = false;
}

void GamePlayLoopingSounds::startStatusHum() {
    GameSound::stopEffect(m_statusHumID);
    m_statusHumID = GameSound::playEffect("item_status_effect.mp3", true);
}

void GamePlayLoopingSounds::endStatusHum() {
    GameSound::pauseEffect(m_statusHumID);
    GameSound::stopEffect(m_statusHumID);
    // Zeroed so that a later hold or resume does not act on the hum that has ended.
    m_statusHumID = 0;
}

void GamePlayLoopingSounds::hold() {
    stopTick();
    GameSound::pauseEffect(m_statusHumID);
}

void GamePlayLoopingSounds::resume(float remainTime) {
    restartTickIfDue(remainTime);
    GameSound::resumeEffect(m_statusHumID);
}

void GamePlayLoopingSounds::stopAll() {
    stopTick();
    GameSound::stopEffect(m_statusHumID);
}
