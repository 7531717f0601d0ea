#include "media/MusicMixer.h"

#include <algorithm>
#include <cstring>

#include "app/Archive.h"
#include "media/SoundManager.h"
#include "media/SoundNames.h"
#include "platform/AudioOutput.h"
#include "platform/Debug.h"
#include "platform/Text.h"

namespace {

// Bytes of one 50 ms buffer in the source's own format, counted at 44100 Hz.
std::size_t BufferBytesFor(const WaveFormat& f) {
  if (f.channels == 1 && f.bitsPerSample == 8) return 2205;
  if (f.channels == 1 && f.bitsPerSample == 16) return 4410;
  if (f.channels == 2 && f.bitsPerSample == 8) return 4410;
  if (f.channels == 2 && f.bitsPerSample == 16) return 8820;
  return 0;
}

std::int16_t ReadS16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

std::int16_t AddClamped(std::int16_t a, int b) { return static_cast<std::int16_t>(std::clamp(a + b, -32768, 32767)); }

const std::string& MusicFileOf(const std::string& musicName) {
  const std::string* file = media::FindMusicFile(musicName);
  return file ? *file : musicName;
}

}  // namespace

bool IsPlainMusicFileName(const std::string& fileName) {
  if (platform::ContainsText(fileName, "/") || platform::ContainsText(fileName, "\\")) return false;
  if (platform::ContainsText(fileName, "..")) return false;
  if (fileName.size() >= 2 && fileName[1] == ':') return false;  // a drive: "C:x"
  return true;
}

// ---- MusicSource ----

int MusicSource::Mix(std::int16_t* destination, std::size_t byteCount, float elapsed, float gain) {
  if (fadeLength >= 0.0f) {
    if (fadeRemaining < 0.0f) {
      volume = fadeTarget;
      fadeLength = -1.0f;
      if (fadeResult != 0) {
        finished = true;
        return 1;
      }
    } else {
      // A fade of length 0 reaches its target in the buffer that starts it.
      const float ratio = fadeLength == 0.0f ? 0.0f : std::max(0.0f, fadeRemaining / fadeLength);
      volume = fadeStart + (fadeTarget - fadeStart) * (1.0f - ratio);
      fadeRemaining -= elapsed;
    }
  }
  if (Render(destination, byteCount, gain * volume)) {
    finished = true;
    return 1;
  }
  return 0;
}

int MusicSource::Render(std::int16_t* destination, std::size_t byteCount, float gain) {
  scratch_.assign(byteCount, 0);
  int ended = 0;
  std::size_t filled = 0;
  while (filled < byteCount) {
    const long n = ReadSamples(scratch_.data() + filled, byteCount - filled);
    if (n > 0) {
      filled += std::min(static_cast<std::size_t>(n), byteCount - filled);
    } else if (n == 0) {
      if (--repeatCount <= 0 || !RewindSamples()) {
        ended = 1;
        break;
      }
    } else {
      // Damaged data is not more music: the source stops here, the rest stays silent.
      platform::DebugPrintf("music %s: damaged data (%ld); stopped\n", name.c_str(), n);
      ended = 1;
      break;
    }
  }
  if (format.bitsPerSample != 16) return ended;  // 8-bit sources run silently
  const unsigned char* s = scratch_.data();
  const std::size_t samples = byteCount / 2;
  if (format.channels == 1) {
    for (std::size_t i = 0; i < samples; ++i) {
      const int v = static_cast<int>(ReadS16(s + 2 * i) * gain);
      destination[2 * i] = AddClamped(destination[2 * i], v);
      destination[2 * i + 1] = AddClamped(destination[2 * i + 1], v);
    }
  } else {
    for (std::size_t i = 0; i < samples; ++i) {
      destination[i] = AddClamped(destination[i], static_cast<int>(ReadS16(s + 2 * i) * gain));
    }
  }
  return ended;
}

// ---- WavMusicSource ----

std::size_t WavMusicSource::ReadAt(std::uint64_t offset, void* destination, std::size_t n) const {
  if (file_.IsOpen()) return file_.ReadAt(offset, destination, n);
  if (offset >= bytes_.size()) return 0;
  const std::size_t k = std::min<std::size_t>(n, bytes_.size() - offset);
  std::memcpy(destination, bytes_.data() + offset, k);
  return k;
}

bool WavMusicSource::OpenLayout(std::uint64_t size) {
  const auto layout =
      ReadWaveLayout([this](std::uint64_t offset, void* d, std::size_t n) { return ReadAt(offset, d, n); }, size, name);
  if (!layout) return false;
  format = layout->format;
  dataOffset_ = layout->dataOffset;
  dataSize_ = layout->dataSize;
  read_ = 0;
  return true;
}

bool WavMusicSource::OpenBytes(std::vector<char> bytes) {
  bytes_ = std::move(bytes);
  return OpenLayout(bytes_.size());
}

bool WavMusicSource::OpenFile(const std::string& nativePath) {
  file_ = platform::ReadFile(nativePath);
  if (!file_.IsOpen()) return false;
  return OpenLayout(file_.Size());
}

long WavMusicSource::ReadSamples(void* destination, std::size_t n) {
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, dataSize_ - read_));
  const std::size_t got = want ? ReadAt(dataOffset_ + read_, destination, want) : 0;
  read_ += got;
  return static_cast<long>(got);
}

bool WavMusicSource::RewindSamples() {
  read_ = 0;
  return true;
}

// ---- OggMusicSource ----

OggMusicSource::~OggMusicSource() {
  if (open_) ov_clear(&file_);
}

bool OggMusicSource::Open(std::vector<char> bytes) {
  bytes_ = std::move(bytes);
  stream_.bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
  stream_.size = bytes_.size();
  if (!OpenOggStream(&file_, &stream_, name.c_str())) return false;
  open_ = true;
  format = OggPcmFormat(&file_);
  return true;
}

long OggMusicSource::ReadSamples(void* destination, std::size_t n) {
  if (!open_) return -1;
  return ReadOggPcm(&file_, destination, n);
}

bool OggMusicSource::RewindSamples() { return open_ && ov_time_seek(&file_, 0) == 0; }

// ---- MusicMixer ----

MusicMixer::MusicMixer() {
  platform::AudioOutput* out = platform::AudioOutput::Instance();
  if (!out->Open()) {
    platform::DebugOutput("WAVE Out Device Open Error!\n");
    return;
  }
  // Three blocks of silence start the stream; each played block comes back for a refill.
  out->StartStream(kBufferBytes, kBufferCount, [this](std::int16_t* block, std::size_t) { RefillBuffer(block); });
  open_ = true;
}

MusicMixer::~MusicMixer() {
  SoundManager::Instance()->StopAndFreeAll();
  FadeOutAll(0.0f);
  if (open_) {
    // After this no refill runs any more, so the sources can go.
    platform::AudioOutput::Instance()->StopStream();
    platform::AudioOutput::Instance()->Close();
  }
  open_ = false;
  playing_.clear();
  pending_.clear();
}

void MusicMixer::PlayMusic(const std::string& musicName, int repeatCount) {
  PlayFile(MusicFileOf(musicName), repeatCount);
}

void MusicMixer::AddPending(std::unique_ptr<MusicSource> source) {
  std::lock_guard<std::mutex> guard(lock_);
  pending_.push_back(std::move(source));
}

void MusicMixer::PlayFile(const std::string& fileName, int repeatCount) {
  if (!open_) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& s : playing_) {
      if (s->fileName == fileName && s->fadeResult != -1) return;  // goes on, not restarted
    }
  }
  if (const ByteBuffer bytes = Archive::Instance()->ReadFile(fileName)) {
    std::vector<char> data(bytes.begin(), bytes.end());
    const bool riff = bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
    if (!riff) {
      auto source = std::make_unique<OggMusicSource>();
      source->fileName = source->name = fileName;
      source->repeatCount = repeatCount;
      if (source->Open(std::move(data))) AddPending(std::move(source));
      return;
    }
    // WAV music is played from the data it came from, loose file or archive alike.
    auto source = std::make_unique<WavMusicSource>();
    source->fileName = source->name = fileName;
    source->repeatCount = repeatCount;
    if (source->OpenBytes(std::move(data))) {
      AddPending(std::move(source));
      return;
    }
  }
  // The fallback beside the program: bgm/<file name>.wav. The name comes from data and
  // scripts, so it may not reach outside that folder.
  if (!IsPlainMusicFileName(fileName)) {
    platform::DebugPrintf("music %s: not a plain file name\n", fileName.c_str());
    return;
  }
  const auto relative = platform::NativePath(fileName + ".wav");
  if (!relative) return;
  const std::string folder = platform::ProgramFolder();
  auto source = std::make_unique<WavMusicSource>();
  source->fileName = fileName;
  source->name = platform::Utf8ToCp932(folder).value_or(folder) + "bgm\\" + fileName + ".wav";
  source->repeatCount = repeatCount;
  if (source->OpenFile(folder + "bgm/" + *relative)) AddPending(std::move(source));
}

void MusicMixer::Stop(const std::string&) { FadeOutAll(0.0f); }

int MusicMixer::IsPlaying(const std::string& musicName) {
  const std::string& fileName = MusicFileOf(musicName);
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto* list : {&playing_, &pending_}) {
    for (const auto& s : *list) {
      if (platform::StartsWithText(s->name, fileName)) return 1;
    }
  }
  return 0;
}

void MusicMixer::FadeOutAll(float length) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& s : playing_) {
    s->fadeStart = s->volume;
    s->fadeTarget = 0.0f;
    s->fadeLength = s->fadeRemaining = length;
    s->fadeResult = -1;
  }
}

void MusicMixer::RefillBuffer(std::int16_t* buffer) {
  std::memset(buffer, 0, kBufferBytes);
  std::list<std::unique_ptr<MusicSource>> finished;
  {
    std::lock_guard<std::mutex> guard(lock_);
    playing_.splice(playing_.end(), pending_);
    for (auto it = playing_.begin(); it != playing_.end();) {
      const std::size_t bytes = BufferBytesFor((*it)->format);
      if ((*it)->Mix(buffer, bytes, kElapsedPerBuffer, 1.0f)) {
        auto next = std::next(it);
        finished.splice(finished.end(), playing_, it);
        it = next;
      } else {
        ++it;
      }
    }
  }
  finished.clear();  // outside the lock
}

std::size_t MusicMixer::PlayingCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return playing_.size();
}

std::size_t MusicMixer::PendingCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_.size();
}
