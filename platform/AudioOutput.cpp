/*
 * Owns the game's one SDL playback device and produces the sound it plays. SDL's audio thread
 * enters Pull through DeviceCallback; Pull copies the music blocks in turn, gives each finished
 * block to the refill function and lets MixVoices add the playing voices. The methods that change
 * the stream or the voices take the same mutex_ that Pull holds, so a change falls between two
 * pulls. Open has to succeed before StartStream, and the last Close drops the stream and the
 * voices. ConvertToOutputFormat needs no device.
 */
#include "platform/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/AudioConverter.h"
#include "platform/Debug.h"

namespace platform {

namespace {

AudioOutput* g_instance = nullptr;
bool g_manualPull = false;

// Runs on SDL's audio thread; user is the AudioOutput that Open stored in want.userdata.
void DeviceCallback(void* user, Uint8* stream, int len) {
  static_cast<AudioOutput*>(user)->Pull(stream, static_cast<std::size_t>(len));
}

}  // namespace

std::shared_ptr<const AudioSamples> ConvertToOutputFormat(const void* pcm, std::size_t bytes, const PcmFormat& format) {
  auto converter = AudioConverter::Create(format);
  if (!converter) return nullptr;
  if (bytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  auto out = std::make_shared<AudioSamples>();
  const std::uint64_t inputFrames = bytes / format.FrameBytes();
  // Output frames are input frames scaled by the ratio of the rates, plus one for the rounding
  // down: 22050 frames at 22050 Hz reserve 44101 frames, or 88202 samples. The product is formed
  // in 64 bits.
  out->reserve(static_cast<std::size_t>(inputFrames * kAudioRate / static_cast<unsigned>(format.rate) + 1) *
               kAudioChannels);
  // Put in pieces and taken out as they come, so the converter never holds the whole sound.
  constexpr std::size_t kPiece = 1 << 16;
  const unsigned char* in = static_cast<const unsigned char*>(pcm);
  // Grows out by what is available, then trims it to what Get really delivered, so no unfilled
  // samples stay at the end.
  auto take = [&] {
    const std::size_t frames = converter->AvailableFrames();
    const std::size_t at = out->size();
    out->resize(at + frames * kAudioChannels);
    out->resize(at + converter->Get(out->data() + at, frames) * kAudioChannels);
  };
  for (std::size_t done = 0; done < bytes;) {
    const std::size_t n = std::min(kPiece, bytes - done);
    if (!converter->Put(in + done, n)) return nullptr;
    done += n;
    take();
  }
  converter->Flush();  // a torn last frame is not played
  take();
  return out;
}

AudioOutput* AudioOutput::Instance() {
  if (!g_instance) g_instance = new AudioOutput();
  return g_instance;
}

void AudioOutput::DestroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void AudioOutput::SetManualPull(bool on) { g_manualPull = on; }

AudioOutput::~AudioOutput() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool AudioOutput::Open() {
  if (device_ != 0) {
    ++users_;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugPrintf("audio: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = kAudioChannels;
  want.samples = 1024;
  want.callback = DeviceCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    DebugPrintf("audio: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_ = id;
  users_ = 1;
  // SDL opens a device paused; without this call the callback never runs, which is what manual
  // pulling relies on.
  if (!g_manualPull) SDL_PauseAudioDevice(device_, 0);
  return true;
}

// Each successful Open needs one Close. With no device open the count is left alone.
void AudioOutput::Close() {
  if (device_ == 0 || --users_ > 0) return;
  // Not under mutex_: closing waits for the device thread, which may be waiting for it.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.clear();
  refill_ = nullptr;
  voices_.clear();
}

bool AudioOutput::StartStream(std::size_t blockBytes, int blockCount, RefillFunction refill) {
  // A block of fewer than 2 bytes would hold no samples, and the loop in Pull would turn through
  // empty blocks without end. A 50 ms block is 8820 bytes, so 4410 samples.
  if (device_ == 0 || blockBytes < 2 || blockCount < 1) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.assign(static_cast<std::size_t>(blockCount), std::vector<std::int16_t>(blockBytes / 2, 0));
  currentBlock_ = 0;
  blockPosition_ = 0;
  refill_ = std::move(refill);
  return true;
}

// Taking the lock waits for a Pull in progress, so no refill is running once this returns. For the
// same reason the refill function must not call this or another locking method: Pull already holds
// mutex_, which is not recursive.
void AudioOutput::StopStream() {
  std::lock_guard<std::mutex> lock(mutex_);
  refill_ = nullptr;
  blocks_.clear();
}

int AudioOutput::CreateVoice(std::shared_ptr<const AudioSamples> samples) {
  if (!samples) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const int id = nextVoice_++;
  voices_[id].samples = std::move(samples);
  return id;
}

// The lock keeps the voice from vanishing while MixVoices reads its samples. An unknown id is
// ignored.
void AudioOutput::DestroyVoice(int voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(voice);
}

void AudioOutput::PlayVoice(int voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.position = 0;
  it->second.playing = true;
}

void AudioOutput::StopVoice(int voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.playing = false;
}

bool AudioOutput::IsVoicePlaying(int voice) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.playing;
}

std::shared_ptr<const AudioSamples> AudioOutput::MessageBeepTone() {
  constexpr int kFrames = kAudioRate * 120 / 1000;
  constexpr int kRamp = kAudioRate * 10 / 1000;  // no click at either end
  auto tone = std::make_shared<AudioSamples>(static_cast<std::size_t>(kFrames) * kAudioChannels);
  for (int i = 0; i < kFrames; ++i) {
    // The smallest of three values: full level, the rise and the fall. With 5292 frames and a ramp
    // of 441, frame 0 gives 0, frame 441 reaches 1.0 and frame 5291 is back at 0.
    const double ramp = std::min({1.0, static_cast<double>(i) / kRamp, static_cast<double>(kFrames - 1 - i) / kRamp});
    const double v = std::sin(2 * 3.14159265358979 * 880.0 * i / kAudioRate) * 8192.0 * ramp;
    for (int c = 0; c < kAudioChannels; ++c)
      (*tone)[static_cast<std::size_t>(i) * kAudioChannels + c] = static_cast<std::int16_t>(v);
  }
  return tone;
}

bool AudioOutput::PlayMessageBeep() {
  if (!IsOpen()) return false;
  if (!beepVoice_) beepVoice_ = CreateVoice(MessageBeepTone());
  PlayVoice(beepVoice_);
  return true;
}

void AudioOutput::Pull(std::uint8_t* out, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::int16_t* samples = reinterpret_cast<std::int16_t*>(out);
  const std::size_t count = bytes / 2;
  std::size_t done = 0;
  // Without a stream the buffer starts as silence, and voices can still be mixed into it.
  if (blocks_.empty()) {
    std::memset(out, 0, bytes);
    done = count;
  }
  while (done < count) {
    std::vector<std::int16_t>& block = blocks_[currentBlock_];
    // Copies up to the end of the request or of the block, whichever is nearer. With blocks of
    // 4410 samples and pulls of 2048, the third pull takes the last 314 samples of one block and
    // 1734 of the next.
    const std::size_t n = std::min(count - done, block.size() - blockPosition_);
    std::memcpy(samples + done, block.data() + blockPosition_, n * 2);
    done += n;
    blockPosition_ += n;
    if (blockPosition_ == block.size()) {
      // The block has been played: refill it and queue it behind the others.
      if (refill_) refill_(block.data(), block.size());
      blockPosition_ = 0;
      currentBlock_ = (currentBlock_ + 1) % blocks_.size();
    }
  }
  if (bytes % 2) out[bytes - 1] = 0;
  MixVoices(samples, count);
}

// Called by Pull with mutex_ held, after the music is in out.
void AudioOutput::MixVoices(std::int16_t* out, std::size_t count) {
  bool any = false;
  for (const auto& [id, voice] : voices_) any = any || voice.playing;
  if (!any) return;
  // Voices are summed over the music at full width and clamped once.
  mixBuffer_.assign(out, out + count);
  for (auto& [id, voice] : voices_) {
    if (!voice.playing) continue;
    const AudioSamples& s = *voice.samples;
    // A voice near its end adds only the samples it has left; the rest of the buffer keeps the
    // other sounds.
    const std::size_t n = std::min(count, s.size() - std::min(voice.position, s.size()));
    const std::int16_t* from = s.data() + voice.position;
    for (std::size_t i = 0; i < n; ++i) mixBuffer_[i] += from[i];
    voice.position += n;
    if (voice.position >= s.size()) voice.playing = false;
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(std::clamp(mixBuffer_[i], -32768, 32767));
}

}  // namespace platform
