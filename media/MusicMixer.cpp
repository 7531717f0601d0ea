#include "media/MusicMixer.h"

#include <algorithm>
#include <cstring>

#include "app/Archive.h"
#include "app/MissingNames.h"
#include "media/SoundManager.h"
#include "media/SoundNames.h"
#include "platform/AudioOutput.h"
#include "platform/Debug.h"
#include "platform/Text.h"

namespace {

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

int MusicSource::Mix(std::int16_t* destination, std::size_t frames, float elapsed, float gain) {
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
  if (Render(destination, frames, gain * volume)) {
    finished = true;
    return 1;
  }
  return 0;
}

bool MusicSource::PrepareConversion() {
  const auto pcm = PlayablePcmFormat(format, name);
  if (!pcm) return false;
  converter_ = platform::AudioConverter::Create(*pcm);
  if (!converter_) {
    platform::DebugPrintf("music %s: cannot be converted to the output\n", name.c_str());
    return false;
  }
  inputOver_ = false;
  samplesSinceRewind_ = false;
  return true;
}

void MusicSource::Decode(std::size_t frames) {
  const std::size_t frameBytes = converter_->From().FrameBytes();
  while (!inputOver_ && converter_->AvailableFrames() < frames) {
    const std::size_t want = converter_->InputFramesFor(frames - converter_->AvailableFrames()) * frameBytes;
    scratch_.resize(want);
    const long n = ReadSamples(scratch_.data(), want);
    bool over = false;
    if (n > 0) {
      samplesSinceRewind_ = true;
      over = !converter_->Put(scratch_.data(), std::min(static_cast<std::size_t>(n), want));
    } else if (n == 0) {
      // Repeats follow without a seam: the next repetition goes into the same converter. A
      // negative count repeats until the source is stopped or replaced (the field scenes'
      // endless music), so it is never counted down; data without a single sample ends even
      // such a source, which would otherwise rewind for ever within this one buffer.
      const bool empty = !samplesSinceRewind_;
      samplesSinceRewind_ = false;
      over = empty || (repeatCount >= 0 && --repeatCount <= 0) || !RewindSamples();
    } else {
      // Damaged data is not more music: the source stops here, the rest stays silent.
      platform::DebugPrintf("music %s: damaged data (%ld); stopped\n", name.c_str(), n);
      over = true;
    }
    if (over) {
      inputOver_ = true;
      converter_->Flush();  // what the resampler still holds is the music's last stretch
    }
  }
}

int MusicSource::Render(std::int16_t* destination, std::size_t frames, float gain) {
  if (!converter_) return 1;
  Decode(frames);
  converted_.resize(2 * frames);
  const std::size_t got = converter_->Get(converted_.data(), frames);
  for (std::size_t i = 0; i < 2 * got; ++i) {
    destination[i] = AddClamped(destination[i], static_cast<int>(converted_[i] * gain));
  }
  // Over once the input is over and its last converted frame is in this buffer.
  return inputOver_ && converter_->AvailableFrames() == 0 ? 1 : 0;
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
  return PrepareConversion();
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
  return PrepareConversion();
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
    ReportMissingName(missing::kMusic, fileName);
    return;
  }
  const auto relative = platform::NativePath(fileName + ".wav");
  if (!relative) {
    ReportMissingName(missing::kMusic, fileName);
    return;
  }
  const std::string folder = platform::ProgramFolder();
  auto source = std::make_unique<WavMusicSource>();
  source->fileName = fileName;
  source->name = platform::Utf8ToCp932(folder).value_or(folder) + "bgm\\" + fileName + ".wav";
  source->repeatCount = repeatCount;
  if (source->OpenFile(folder + "bgm/" + *relative)) {
    AddPending(std::move(source));
  } else {
    ReportMissingName(missing::kMusic, fileName);
  }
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
      if ((*it)->Mix(buffer, kBufferFrames, kElapsedPerBuffer, 1.0f)) {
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
