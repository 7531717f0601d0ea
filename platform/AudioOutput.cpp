#include "platform/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Debug.h"

namespace platform {

namespace {

AudioOutput* g_instance = nullptr;
bool g_manualPull = false;

void DeviceCallback(void* user, Uint8* stream, int len) {
  static_cast<AudioOutput*>(user)->Pull(stream, static_cast<std::size_t>(len));
}

}  // namespace

std::shared_ptr<const AudioSamples> ConvertToOutputFormat(const void* pcm, std::size_t bytes, int channels,
                                                          int rate, int bitsPerSample) {
  SDL_AudioFormat format;
  if (bitsPerSample == 8) {
    format = AUDIO_U8;
  } else if (bitsPerSample == 16) {
    format = AUDIO_S16LSB;
  } else {
    return nullptr;
  }
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return nullptr;
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bitsPerSample / 8);
  bytes -= bytes % frameBytes;  // a torn last frame is not played
  if (bytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  auto out = std::make_shared<AudioSamples>();
  if (format == AUDIO_S16LSB && channels == kAudioChannels && rate == kAudioRate) {
    out->resize(bytes / 2);
    std::memcpy(out->data(), pcm, bytes);
    return out;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                               kAudioChannels, kAudioRate);
  if (!stream) {
    DebugPrintf("audio: cannot convert %d Hz, %d channels: %s\n", rate, channels, SDL_GetError());
    return nullptr;
  }
  bool ok = bytes == 0 || SDL_AudioStreamPut(stream, pcm, static_cast<int>(bytes)) == 0;
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    const int available = SDL_AudioStreamAvailable(stream);
    out->resize(static_cast<std::size_t>(available) / 2);
    const int got = available > 0 ? SDL_AudioStreamGet(stream, out->data(), available) : 0;
    if (got < 0) {
      ok = false;
    } else {
      out->resize(static_cast<std::size_t>(got) / 2);
    }
  }
  SDL_FreeAudioStream(stream);
  if (!ok) return nullptr;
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
  if (!g_manualPull) SDL_PauseAudioDevice(device_, 0);
  return true;
}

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
  if (device_ == 0 || blockBytes < 2 || blockCount < 1) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.assign(static_cast<std::size_t>(blockCount), std::vector<std::int16_t>(blockBytes / 2, 0));
  currentBlock_ = 0;
  blockPosition_ = 0;
  refill_ = std::move(refill);
  return true;
}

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

void AudioOutput::Pull(std::uint8_t* out, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::int16_t* samples = reinterpret_cast<std::int16_t*>(out);
  const std::size_t count = bytes / 2;
  std::size_t done = 0;
  if (blocks_.empty()) {
    std::memset(out, 0, bytes);
    done = count;
  }
  while (done < count) {
    std::vector<std::int16_t>& block = blocks_[currentBlock_];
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

void AudioOutput::MixVoices(std::int16_t* out, std::size_t count) {
  for (auto& [id, voice] : voices_) {
    if (!voice.playing) continue;
    const AudioSamples& s = *voice.samples;
    const std::size_t n = std::min(count, s.size() - std::min(voice.position, s.size()));
    for (std::size_t i = 0; i < n; ++i) {
      const int sum = out[i] + s[voice.position + i];
      out[i] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
    }
    voice.position += n;
    if (voice.position >= s.size()) voice.playing = false;
  }
}

}  // namespace platform
