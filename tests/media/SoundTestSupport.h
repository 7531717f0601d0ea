// Shared pieces of the sound tests: WAV files built in memory, the sample data's sounds and
// a fixture with the audio device opened on the dummy driver and pulled by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "media/SoundDataCache.h"
#include "media/SoundManager.h"
#include "platform/AudioOutput.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace soundtest {

inline void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A RIFF chunk: id, size, body (padded to an even length).
inline std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put32(s, static_cast<std::uint32_t>(body.size()));
  s += body;
  if (body.size() & 1) s.push_back('\0');
  return s;
}

inline std::string FmtBody(unsigned tag, unsigned channels, unsigned rate, unsigned bits) {
  std::string f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, channels * bits / 8);
  Put16(f, bits);
  return f;
}

inline std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  Put32(s, static_cast<std::uint32_t>(4 + chunks.size()));
  return s + "WAVE" + chunks;
}

inline std::string Pcm16(const std::vector<std::int16_t>& samples) {
  std::string s;
  for (std::int16_t v : samples) Put16(s, static_cast<std::uint16_t>(v));
  return s;
}

// A 16-bit PCM WAV file of the given samples (interleaved when stereo).
inline std::string Wav(unsigned channels, unsigned rate, const std::vector<std::int16_t>& samples) {
  return Riff(Chunk("fmt ", FmtBody(1, channels, rate, 16)) + Chunk("data", Pcm16(samples)));
}

// count samples of one value.
inline std::vector<std::int16_t> Constant(std::size_t count, std::int16_t value) {
  return std::vector<std::int16_t>(count, value);
}

// A file of the sample data set, as the builder stored it.
inline std::string SampleFile(const std::string& name) {
  const std::string path = std::string(QARN_TEST_SAMPLE_DIR) + "/qarn.dat";
  auto entries = Archive::ReadIndex(path);
  if (!entries) return {};
  platform::ReadFile file(path);
  for (const ArchiveEntry& e : *entries) {
    if (e.name != name) continue;
    const ByteBuffer bytes = Archive::ReadBlock(file, e.offset);
    return std::string(bytes.view());
  }
  return {};
}

// The audio device opened on the dummy driver, never started: tests pull the output.
// Files written with Write() are loose data files in a scratch working folder.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::AudioOutput::SetManualPull(true);
    folder_ = std::make_unique<testsupport::ScratchFolder>(true);
    Archive::DestroyInstance();
  }
  void TearDown() override {
    SoundManager::DestroyInstance();
    SoundDataCache::DestroyInstance();
    platform::AudioOutput::DestroyInstance();
    Archive::DestroyInstance();
    folder_.reset();
  }
  // Silences the diagnostics a test provokes on purpose, up to the end of TearDown.
  void Quiet() { quiet_.emplace(); }
  void Write(const std::string& name, const std::string& bytes) { folder_->Write(name, bytes); }
  const testsupport::ScratchFolder& Folder() const { return *folder_; }

  // The next `frames` stereo frames of the device's output.
  static std::vector<std::int16_t> Pull(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    platform::AudioOutput::Instance()->Pull(reinterpret_cast<std::uint8_t*>(out.data()), out.size() * 2);
    return out;
  }

 private:
  std::unique_ptr<testsupport::ScratchFolder> folder_;
  std::optional<testsupport::ScopedQuietDiagnostics> quiet_;
};

}  // namespace soundtest
