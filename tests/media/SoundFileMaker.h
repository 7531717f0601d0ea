// Sound files made by the tests themselves: WAV files of every sample depth the game plays
// and Ogg Vorbis files, both of any rate and channel count, from samples given as numbers
// in -1..1. The Ogg files come from the tools' own encoder, as the sample set's do.
#pragma once

#include <string>
#include <vector>

namespace soundtest {

enum class WavDepth { kU8, kS16, kS24, kS32, kF32 };

const char* WavDepthName(WavDepth depth);

// Interleaved samples in -1..1 as a WAV file; `extensible` writes the 40-byte format chunk
// whose sub-format carries the sample type.
std::string MakeWav(WavDepth depth, bool extensible, unsigned channels, unsigned rate,
                    const std::vector<float>& samples);

// Interleaved samples in -1..1 as an Ogg Vorbis file; empty when the encoder refuses the
// format.
std::string MakeOgg(unsigned channels, unsigned rate, const std::vector<float>& samples);

// A sine of `hz` lasting `seconds`, the same in every channel, interleaved.
std::vector<float> Sine(unsigned channels, unsigned rate, double hz, double seconds, float amplitude);

}  // namespace soundtest
