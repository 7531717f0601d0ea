// Generates the sample sounds: short synthetic tones stored as WAV (16-bit PCM with a plain
// 16-byte "fmt " chunk) or Ogg Vorbis, and the looped music pieces as Ogg Vorbis at 44100 Hz.
// Output is the same on every run: fixed stream serial numbers, no time or random input.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/SoundEncoder.h"
#include "tools/sample-builder/SampleBuilder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Interleaved float samples -1..1. A looped tone is played end to start without a pause, so
// what sounds past its end goes on at its start instead of being cut off.
struct Tone {
  int channels = 1;
  int rate = 44100;
  bool looped = false;
  std::vector<float> samples;
};

// One note: a sine with a second harmonic, shaped by a short attack and a decay. Every note
// starts and ends at silence; in a looped tone a note running past the end wraps round, so
// that the seam is as smooth as any other point of the piece.
void AddNote(Tone& t, double start, double length, double frequency, double level) {
  const std::size_t first = static_cast<std::size_t>(start * t.rate);
  const std::size_t count = static_cast<std::size_t>(length * t.rate);
  const std::size_t frames = t.samples.size() / t.channels;
  if (frames == 0) return;
  for (std::size_t i = 0; i < count && (t.looped || first + i < frames); ++i) {
    const double s = static_cast<double>(i) / t.rate;
    const double attack = std::min(1.0, s / 0.005);
    const double release = std::min(1.0, (length - s) / 0.02);
    const double env = attack * release * std::exp(-3.0 * s / length);
    const double v = level * env * (std::sin(2 * kPi * frequency * s) + 0.3 * std::sin(4 * kPi * frequency * s));
    const std::size_t at = (first + i) % frames;
    for (int c = 0; c < t.channels; ++c) t.samples[at * t.channels + c] += static_cast<float>(v);
  }
}

Tone MakeTone(int channels, int rate, double seconds) {
  Tone t;
  t.channels = channels;
  t.rate = rate;
  t.samples.assign(static_cast<std::size_t>(seconds * rate) * channels, 0.0f);
  return t;
}

// A sweep from one frequency to another (door sounds).
Tone Sweep(double seconds, double from, double to) {
  Tone t = MakeTone(1, 44100, seconds);
  double phase = 0;
  const std::size_t n = t.samples.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / n;
    phase += 2 * kPi * (from + (to - from) * x) / t.rate;
    const double env = std::min(1.0, x * 40) * (1 - x);
    t.samples[i] = static_cast<float>(0.5 * env * std::sin(phase));
  }
  return t;
}

// A looped piece: a melody over a bass line, one note per beat.
Tone Melody(const std::vector<double>& notes, const std::vector<double>& bass, double beat) {
  Tone t = MakeTone(2, 44100, beat * notes.size());
  t.looped = true;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes[i] > 0) AddNote(t, i * beat, beat * 0.95, notes[i], 0.3);
    const double b = bass[i % bass.size()];
    if (b > 0) AddNote(t, i * beat, beat * 0.95, b, 0.2);
  }
  return t;
}

void Put16(std::vector<char>& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::vector<char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::int16_t ToPcm(float v) {
  const double x = std::round(std::max(-1.0f, std::min(1.0f, v)) * 32767.0);
  return static_cast<std::int16_t>(x);
}

std::vector<char> EncodeWav(const Tone& t) {
  std::vector<char> out;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(t.samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put32(out, 4 + 8 + 16 + 8 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(t.channels));
  Put32(out, static_cast<std::uint32_t>(t.rate));
  Put32(out, static_cast<std::uint32_t>(t.rate * t.channels * 2));
  Put16(out, static_cast<std::uint32_t>(t.channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (float v : t.samples) Put16(out, static_cast<std::uint16_t>(ToPcm(v)));
  return out;
}

// The sample set's Ogg files: low quality is plenty for tones and keeps the archive small.
bool EncodeOgg(const Tone& t, int serial, std::vector<char>* out, std::string* error) {
  return soundencoder::EncodeOgg(t.channels, t.rate, t.samples, serial, 0.2f, out, error);
}

// Note frequencies (Hz) of a few pitches.
constexpr double C4 = 261.63, D4 = 293.66, E4 = 329.63, F4 = 349.23, G4 = 392.00, A4 = 440.00, B4 = 493.88, C5 = 523.25,
                 E5 = 659.25, C3 = 130.81, F3 = 174.61, G3 = 196.00, A3 = 220.00, E3 = 164.81;

bool BuildSounds(SampleBuild& build, std::string* error) {
  // Effects.
  Tone decide = MakeTone(2, 44100, 0.15);
  AddNote(decide, 0, 0.07, 880, 0.5);
  AddNote(decide, 0.06, 0.09, 1318.5, 0.5);
  build.Add("decide.wav", EncodeWav(decide));

  Tone refuse = MakeTone(1, 22050, 0.25);  // another rate and channel count on purpose
  AddNote(refuse, 0, 0.11, 196, 0.6);
  AddNote(refuse, 0.12, 0.13, 185, 0.6);
  build.Add("refuse.wav", EncodeWav(refuse));

  Tone hit = MakeTone(1, 44100, 0.12);
  AddNote(hit, 0, 0.12, 110, 0.7);
  AddNote(hit, 0, 0.05, 1750, 0.3);
  build.Add("hit.wav", EncodeWav(hit));

  std::vector<char> data;
  if (!EncodeOgg(Sweep(0.4, 300, 900), 101, &data, error)) return false;
  build.Add("door_open.ogg", std::move(data));
  data.clear();
  if (!EncodeOgg(Sweep(0.3, 700, 200), 102, &data, error)) return false;
  build.Add("door_close.ogg", std::move(data));

  Tone notice = MakeTone(2, 44100, 0.6);
  AddNote(notice, 0, 0.2, C5, 0.4);
  AddNote(notice, 0.15, 0.2, E5, 0.4);
  AddNote(notice, 0.3, 0.3, 1046.5, 0.4);
  data.clear();
  if (!EncodeOgg(notice, 103, &data, error)) return false;
  build.Add("notice.ogg", std::move(data));

  // Music, looped by the game.
  const std::vector<std::pair<const char*, Tone>> music = {
      {"town.ogg", Melody({C4, E4, G4, E4, F4, A4, G4, 0, E4, D4, C4, D4, E4, D4, C4, 0}, {C3, C3, F3, G3}, 0.3)},
      {"battle.ogg", Melody({A4, A4, C5, A4, G4, E4, G4, A4, A4, A4, C5, E5, B4, G4, A4, 0}, {A3, A3, E3, G3}, 0.16)},
      {"reach.ogg", Melody({E4, G4, B4, E5, E4, G4, B4, E5}, {E3}, 0.12)},
  };
  int serial = 201;
  for (const auto& [name, tone] : music) {
    data.clear();
    if (!EncodeOgg(tone, serial++, &data, error)) return false;
    build.Add(name, std::move(data));
  }
  return true;
}

const bool registered = RegisterSampleStep("20-sounds", BuildSounds);

}  // namespace
