#pragma once

#include <memory>

#include "engine/audio/SoundBackend.h"

namespace platform {

/// Sound on the page's Web Audio (js/audio.js): the browser decodes the mp3 files, effects
/// are buffer sources by id, music one looping source. Audio starts only after the player's
/// first gesture; loops and music asked for before it start then.
std::unique_ptr<engine::SoundBackend> createWebAudioSoundBackend();

}  // namespace platform
