// Cost of one 50 ms buffer of audio output: the music mixer refilling its block from Ogg
// sources and the effect voices added on top. The counter "percent_of_50ms" is the share of the
// buffer's own playing time that producing it takes, in per cent (100 would be just in time;
// the library prints it with a seconds suffix because it is an inverted rate).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

}  // namespace
