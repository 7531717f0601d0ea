// Ogg Vorbis decoding from bytes in memory: the stream the decoder reads through and its
// callbacks (read, seek, close, tell), and the PCM format its reads give.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>

#include "media/RiffWave.h"

struct OggMemoryStream {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

// Callbacks over an OggMemoryStream handed to ov_open_callbacks as the data source.
ov_callbacks OggMemoryCallbacks();

// Opens the decoder on the stream; the stream must be seekable. On failure the decoder is
// cleared and false is returned (with a diagnostic naming `name`, CP932).
bool OpenOggStream(OggVorbis_File* file, OggMemoryStream* stream, const char* name);

// One call of the decoder's read (16-bit signed little-endian): bytes written, 0 at the
// end of the stream, negative on a damaged stretch.
long ReadOggPcm(OggVorbis_File* file, void* destination, std::size_t length);

// The format ReadOggPcm gives for a stream OpenOggStream accepted: 16-bit PCM with the
// stream's channels and rate.
WaveFormat OggPcmFormat(OggVorbis_File* file);
