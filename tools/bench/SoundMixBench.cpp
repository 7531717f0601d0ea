// Cost of one 50 ms buffer of audio output: the music mixer refilling its block from Ogg
// sources and the effect voices added on top; and the refill of one WAV source of the
// output's rate against sources that are converted (resampled, or widened from 24 bits). The counter "percent_of_50ms"
// is the share of the buffer's own playing time that producing it takes, in per cent (100 would be just in time; the
// library prints it with a seconds suffix because it is an inverted rate).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "media/MusicMixer.h"
#include "media/SoundManager.h"
#include "platform/AudioOutput.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t kBlockBytes = MusicMixer::kBufferBytes;

// A scratch working folder holding the sample data set's archive.
class SoundSetup {
 public:
  explicit SoundSetup(int musicSources, int effectVoices) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::AudioOutput::SetManualPull(true);
    previous_ = platform::WorkingFolder();
    platform::SetWorkingFolder(QARN_SAMPLE_DATA_DIR);
    Archive::DestroyInstance();
    SoundManager::Instance()->Initialize(nullptr, 1);
    mixer_ = std::make_unique<MusicMixer>();
    const char* files[] = {"town.ogg", "battle.ogg", "reach.ogg", "door_open.ogg"};
    for (int i = 0; i < musicSources; ++i) mixer_->PlayFile(files[i % 4], 1000000);
    effectVoices_ = effectVoices;
    Retrigger();
  }
  ~SoundSetup() {
    mixer_.reset();
    SoundManager::DestroyInstance();
    platform::AudioOutput::DestroyInstance();
    Archive::DestroyInstance();
    platform::SetWorkingFolder(previous_);
  }
  bool Ready(int music) {
    return mixer_->IsOpen() && mixer_->PendingCount() + mixer_->PlayingCount() == static_cast<std::size_t>(music);
  }
  // Keeps every effect voice sounding: two effects, four buffers each.
  void Retrigger() {
    for (int i = 0; i < effectVoices_; ++i) SoundManager::Instance()->Play(i % 2 ? "hit.wav" : "notice.ogg");
  }

 private:
  std::unique_ptr<MusicMixer> mixer_;
  std::string previous_;
  int effectVoices_ = 0;
};

void RunRefills(benchmark::State& state, int music, int effects) {
  SoundSetup setup(music, effects);
  if (!setup.Ready(music)) {
    state.SkipWithError("no audio device or no sample music");
    return;
  }
  std::vector<std::uint8_t> out(kBlockBytes);
  int n = 0;
  for (auto _ : state) {
    // Pulling one block's worth plays one block and has the mixer refill it.
    platform::AudioOutput::Instance()->Pull(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    if (++n % 2 == 0) setup.Retrigger();
  }
  state.counters["percent_of_50ms"] =
      benchmark::Counter(0.0005, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Refill4Music8Effects(benchmark::State& state) { RunRefills(state, 4, 8); }
void BM_Refill4Music(benchmark::State& state) { RunRefills(state, 4, 0); }
void BM_Refill8Effects(benchmark::State& state) { RunRefills(state, 0, 8); }

BENCHMARK(BM_Refill4Music8Effects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refill4Music)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refill8Effects)->Unit(benchmark::kMicrosecond);

void PutLe(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Two seconds of a stereo 440 Hz sine as a WAV file of the given rate and depth (16 or 24).
std::string ToneWav(unsigned rate, unsigned bits) {
  const unsigned frames = 2 * rate, block = 2 * bits / 8;
  std::string data;
  for (unsigned i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * 440.0 * i / rate);
    const auto sample = static_cast<std::uint32_t>(std::lround(v * ((1 << (bits - 1)) - 1)));
    PutLe(data, sample, static_cast<int>(bits / 8));
    PutLe(data, sample, static_cast<int>(bits / 8));
  }
  std::string wav = "RIFF";
  PutLe(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);
  PutLe(wav, 2, 2);
  PutLe(wav, rate, 4);
  PutLe(wav, rate * block, 4);
  PutLe(wav, block, 2);
  PutLe(wav, bits, 2);
  wav += "data";
  PutLe(wav, static_cast<std::uint32_t>(data.size()), 4);
  return wav + data;
}

// One music source of a WAV file in a scratch working folder, refilled buffer by buffer.
void RunOneWav(benchmark::State& state, unsigned rate, unsigned bits) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::AudioOutput::SetManualPull(true);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qarn-bench-" + std::to_string(rate) + "-" + std::to_string(bits));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "tone.wav", std::ios::binary) << ToneWav(rate, bits);
  const std::string previous = platform::WorkingFolder();
  platform::SetWorkingFolder(folder.string() + "/");
  Archive::DestroyInstance();
  {
    MusicMixer mixer;
    mixer.PlayFile("tone.wav", 1000000);
    if (!mixer.IsOpen() || mixer.PendingCount() != 1) {
      state.SkipWithError("no audio device or the tone was refused");
    } else {
      std::vector<std::int16_t> block(MusicMixer::kBufferBytes / 2);
      for (auto _ : state) {
        mixer.RefillBuffer(block.data());
        benchmark::DoNotOptimize(block.data());
      }
      state.counters["percent_of_50ms"] =
          benchmark::Counter(0.0005, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
  }
  SoundManager::DestroyInstance();
  platform::AudioOutput::DestroyInstance();
  Archive::DestroyInstance();
  platform::SetWorkingFolder(previous);
  std::filesystem::remove_all(folder);
}

void BM_RefillWav44100(benchmark::State& state) { RunOneWav(state, 44100, 16); }
void BM_RefillWav48000(benchmark::State& state) { RunOneWav(state, 48000, 16); }
void BM_RefillWav22050(benchmark::State& state) { RunOneWav(state, 22050, 16); }
void BM_RefillWav8000(benchmark::State& state) { RunOneWav(state, 8000, 16); }
void BM_RefillWav44100Depth24(benchmark::State& state) { RunOneWav(state, 44100, 24); }

BENCHMARK(BM_RefillWav44100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillWav48000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillWav22050)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillWav8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillWav44100Depth24)->Unit(benchmark::kMicrosecond);

}  // namespace
