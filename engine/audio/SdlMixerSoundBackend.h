#pragma once

#include <memory>

#include "engine/audio/SoundBackend.h"

namespace engine {

/// The SDL2_mixer backend: effects on mixer channels, one music stream. Opens the audio device
/// when made (SDL_AUDIODRIVER=dummy works without one); when no device opens, it logs once and
/// plays nothing.
std::unique_ptr<SoundBackend> createSdlMixerSoundBackend();

}  // namespace engine
