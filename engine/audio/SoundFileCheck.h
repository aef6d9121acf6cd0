#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Checks the framing of a sound file's bytes before it is decoded, so a damaged file (cut
/// short, overwritten in the middle) is reported when loaded rather than played as silence
/// or noise: MP3 (every frame walked, the encoder's frame count compared) and WAV (chunk sizes
/// within the file). Other formats are left to the decoder. False with `problem` set.
bool checkSoundFile(std::string_view bytes, std::string* problem);

}  // namespace engine
