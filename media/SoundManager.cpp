/*
 * Plays sound effects, from a name down to an output voice. PlaySoundEffect turns the name into a
 * file, SoundManager keeps one SoundBuffer per file, and SoundBuffer takes the bytes from the
 * cache, decodes and converts them once and makes four voices. SoundManager loads and plays
 * nothing until Initialize has opened the device. Destroy the manager before the sound data cache:
 * a loaded SoundBuffer releases its entry through the cache's Instance, which would make a new
 * cache.
 */
#include "media/SoundManager.h"

#include <set>

#include "app/MissingNames.h"
#include "media/SoundNames.h"
#include "platform/AudioConverter.h"
#include "platform/AudioOutput.h"
#include "platform/Debug.h"

namespace {
// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
SoundManager* g_manager = nullptr;
// Larger buffers than this were never made for a sound; a damaged length is refused.
constexpr std::size_t kLargestBuffer = 0x0FFFFFFF;
}  // namespace

SoundBuffer::~SoundBuffer() {
  for (int& v : voices_) {
    if (v) platform::AudioOutput::Instance()->DestroyVoice(v);
    v = 0;
  }
  if (entry_) SoundDataCache::Instance()->Release(fileName_);
}

bool SoundBuffer::Create(const std::string& fileName) {
  fileName_ = fileName;
  entry_ = SoundDataCache::Instance()->Acquire(fileName);
  if (!entry_) {
    // Looked for again on every play; said once.
    static std::set<std::string> reported;
    if (!fileName.empty() && reported.insert(fileName).second)
      platform::DebugPrintf("sound %s: not found; not played\n", fileName.c_str());
    if (!fileName.empty()) ReportMissingName(missing::kSound, fileName);
    return false;
  }
  decoder_ = SoundDecoder::ForData(*entry_);
  // True although nothing can play: the manager then keeps the sound and does not try to decode
  // the file again on every play.
  if (!decoder_) {
    platform::DebugPrintf("sound %s: neither RIFF nor Ogg\n", fileName.c_str());
    return true;
  }
  if (decoder_->Open(*entry_, fileName)) {
    format_ = decoder_->Format();
    if (!CreateBuffers()) decoder_.reset();
  }
  return true;
}

bool SoundBuffer::CreateBuffers() {
  const std::size_t size = decoder_->SampleSize();
  // Checked before the memory is taken, since the size comes from the file.
  if (size == 0 || size > kLargestBuffer) {
    platform::DebugPrintf("sound %s: no buffer for its size\n", fileName_.c_str());
    return false;
  }
  const auto pcmFormat = PlayablePcmFormat(format_, fileName_);
  if (!pcmFormat) return false;
  // Read may give less than the size; what it leaves stays zero.
  std::vector<unsigned char> pcm(size, 0);
  decoder_->Read(pcm.data(), pcm.size());
  auto samples = platform::ConvertToOutputFormat(pcm.data(), pcm.size(), *pcmFormat);
  if (!samples) {
    platform::DebugPrintf("sound %s: format cannot be played\n", fileName_.c_str());
    return false;
  }
  platform::AudioOutput* out = platform::AudioOutput::Instance();
  for (int& v : voices_) v = out->CreateVoice(samples);
  // The samples are converted by now, so the decoder can let go of its stream.
  decoder_->Close();
  return true;
}

void SoundBuffer::Play() {
  if (!HasBuffers()) return;
  // Playing restarts the buffer from the start; a fifth overlapping play takes the oldest.
  platform::AudioOutput::Instance()->PlayVoice(voices_[next_]);
  next_ = (next_ + 1) % kBufferCount;
}

void SoundBuffer::Stop() {
  for (int v : voices_) {
    if (v) platform::AudioOutput::Instance()->StopVoice(v);
  }
}

SoundManager* SoundManager::Instance() {
  if (!g_manager) g_manager = new SoundManager();
  return g_manager;
}

void SoundManager::DestroyInstance() {
  delete g_manager;
  g_manager = nullptr;
}

SoundManager::~SoundManager() {
  // Sounds go first: their destructors destroy voices on the output, which ReleaseDevice then
  // closes.
  StopAndFreeAll();
  ReleaseDevice();
}

void SoundManager::ReleaseDevice() {
  if (device_) platform::AudioOutput::Instance()->Close();
  device_ = false;
}

int SoundManager::Initialize(void*, int) {
  ReleaseDevice();
  device_ = platform::AudioOutput::Instance()->Open();
  return device_ ? 0 : -1;
}

void SoundManager::Play(const std::string& fileName) {
  // Leaves before loading, so a sound asked for without a device is loaded by its first play with
  // one.
  if (!device_) return;
  auto it = sounds_.find(fileName);
  if (it == sounds_.end()) {
    auto sound = std::make_unique<SoundBuffer>();
    if (!sound->Create(fileName)) return;  // not found: looked for again on the next play
    it = sounds_.emplace(fileName, std::move(sound)).first;
  }
  it->second->Play();
}

void SoundManager::Stop(const std::string& fileName) {
  auto it = sounds_.find(fileName);
  if (it != sounds_.end()) it->second->Stop();
}

void SoundManager::StopAndFreeAll() {
  for (auto& [name, sound] : sounds_) sound->Stop();
  sounds_.clear();
}

const SoundBuffer* SoundManager::Find(const std::string& fileName) const {
  auto it = sounds_.find(fileName);
  return it == sounds_.end() ? nullptr : it->second.get();
}

namespace {
// Held inside the function so that it exists on first use, whatever order static objects are built
// in.
std::function<void(const std::string&)>& SoundEffectObserver() {
  static std::function<void(const std::string&)> observer;
  return observer;
}
}  // namespace

void SetSoundEffectObserver(std::function<void(const std::string& soundName)> observer) {
  SoundEffectObserver() = std::move(observer);
}

void PlaySoundEffect(const std::string& soundName) {
  if (SoundEffectObserver()) SoundEffectObserver()(soundName);
  // The check must come before GetSoundEffectFile, which adds a name the list lacks; after it the
  // name would be found and never reported. For the same reason a missing name is reported here on
  // its first play only.
  if (!soundName.empty() && !media::FindSoundEffectFile(soundName)) ReportMissingName(missing::kSound, soundName);
  SoundManager::Instance()->Play(media::GetSoundEffectFile(soundName));
}
