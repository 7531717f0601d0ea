// Ogg Vorbis encoding for the project's tools: the sample builder's sounds and the sound
// tests' own files. The game itself only decodes.
#pragma once

#include <string>
#include <vector>

namespace soundencoder {

// Encodes interleaved float samples in -1..1 (`channels` per frame, a trailing partial frame
// ignored) as one logical Ogg Vorbis stream with the given serial number, appending the
// pages to `out`. `quality` is the codec's variable-bitrate quality, -0.1..1. The output
// depends only on the arguments, so builds repeat byte for byte. False, with `error` set
// and `out` untouched, when the encoder refuses the format.
bool EncodeOgg(int channels, int rate, const std::vector<float>& samples, int serial, float quality,
               std::vector<char>* out, std::string* error);

}  // namespace soundencoder
