#pragma once

#include <string>

/// The game's sounds go through here, so each obeys the player's switches: effects play only
/// while the record's isPlaySound is true, music only while isPlayMusic is true.
namespace GameSound {

/// Plays an effect when sound is on; returns its id, or 0 when nothing was played.
unsigned playEffect(const std::string& file, bool loop = false);
/// Stops an effect started by playEffect; 0 is ignored.
void stopEffect(unsigned id);
/// Pauses an effect started by playEffect (always allowed); 0 is ignored.
void pauseEffect(unsigned id);
/// Resumes a paused effect when sound is on; 0 is ignored.
void resumeEffect(unsigned id);
/// Loads an effect ahead of its first play.
void preloadEffect(const std::string& file);
/// Starts looping background music when music is on; otherwise stops any that plays.
void playBackgroundMusic(const std::string& file);
/// Stops the background music (always allowed, whatever the switch says).
void stopBackgroundMusic();
/// Pauses the background music (whatever the switch says: pausing is always allowed).
void pauseBackgroundMusic();
/// Resumes paused background music when music is on.
void resumeBackgroundMusic();
/// Pauses every playing effect.
void pauseAllEffects();
/// Resumes every paused effect when sound is on.
void resumeAllEffects();

}  // namespace GameSound
