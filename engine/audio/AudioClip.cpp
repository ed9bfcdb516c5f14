/*
 * Turns sound files, from disk or from memory, into clips of interleaved 16-bit samples. Both
 * decoders open a libsndfile handle and pass it to ReadAll, which checks the format, decodes chunk
 * by chunk and hands the samples to FromSamples, where the clip is built. For memory, the Mem
 * callbacks act as a small file over the caller's bytes. A dying clip tells the current
 * AudioSystem to drop its buffer.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace engine {
namespace {

// A read cursor over bytes owned by the caller; pos stays between 0 and the length, which MemRead
// relies on.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

// A target outside the data returns -1 and leaves pos unmoved; the exact end is allowed. With 100
// bytes, SEEK_END and -10 give 90.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? MemLength(user) : 0;
  sf_count_t next = base + offset;
  if (next < 0 || next > MemLength(user)) return -1;
  f->pos = next;
  return f->pos;
}

// Copies at most what is left: with 10 bytes and pos 8, a request for 4 returns 2, and the next
// returns 0.
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t n = std::clamp<sf_count_t>(count, 0, MemLength(user) - f->pos);
  if (n > 0) std::memcpy(out, f->bytes.data() + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// No clip of ours is longer; a longer sound is a damaged or hostile file, never decoded whole.
constexpr double kMaxSeconds = 600;
constexpr int kMaxFrequency = 192000;
constexpr sf_count_t kChunkFrames = 16384;

struct CloseFile {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using FilePtr = std::unique_ptr<SNDFILE, CloseFile>;

// Decodes an open file in chunks, never trusting the frame count of its header; closes it on every path.
std::shared_ptr<AudioClip> ReadAll(FilePtr file, const SF_INFO& info, std::string name) {
  if (info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.samplerate > kMaxFrequency) {
    LogError("[AudioClip] {}: unsupported sound ({} channels, {} Hz)", name, info.channels, info.samplerate);
    return nullptr;
  }
  const auto channels = static_cast<size_t>(info.channels);
  // At 44100 Hz this is 26460000 frames. The loop tests it before appending, so samples never
  // grows past the limit.
  const auto maxFrames = static_cast<sf_count_t>(kMaxSeconds * info.samplerate);
  std::vector<int16_t> samples;
  std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames) * channels);
  sf_count_t frames = 0;
  for (sf_count_t got; (got = sf_readf_short(file.get(), chunk.data(), kChunkFrames)) > 0;) {
    frames += got;
    if (frames > maxFrames) {
      LogError("[AudioClip] {}: longer than {} s, not decoded", name, kMaxSeconds);
      return nullptr;
    }
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got * info.channels));
  }
  // An error after some good chunks still rejects the sound, as does a header that promises frames
  // when none decode. An empty sound whose header also says 0 passes.
  if (sf_error(file.get()) != SF_ERR_NO_ERROR || (frames == 0 && info.frames > 0)) {
    LogError("[AudioClip] {}: damaged sound: {}", name, sf_strerror(file.get()));
    return nullptr;
  }
  if (frames < info.frames) LogWarning("[AudioClip] {}: ends after {} of {} frames", name, frames, info.frames);
  return AudioClip::FromSamples(std::move(name), info.channels, info.samplerate, std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  SF_INFO info{};
  FilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    LogError("[AudioClip] cannot decode {}: {}", path, sf_strerror(nullptr));
    return nullptr;
  }
  return ReadAll(std::move(file), info, std::filesystem::path(path).stem().string());
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const uint8_t> bytes) {
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  // Declared before the file handle because libsndfile keeps its address and calls back through it
  // until the handle closes inside ReadAll.
  MemoryFile memory{bytes};
  SF_INFO info{};
  FilePtr file(sf_open_virtual(&io, SFM_READ, &info, &memory));
  if (!file) {
    LogError("[AudioClip] cannot decode {}: {}", name, sf_strerror(nullptr));
    return nullptr;
  }
  return ReadAll(std::move(file), info, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples) {
  if (channels < 1 || channels > 2 || frequency <= 0 || samples.size() % static_cast<size_t>(channels) != 0) {
    LogError("[AudioClip] {}: unsupported sound ({} channels, {} Hz)", name, channels, frequency);
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, std::move(samples)));
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), samples_(std::move(samples)) {}

// Buffers are keyed by clip address, so an entry left behind could be mistaken for a later clip at
// the same address.
AudioClip::~AudioClip() {
  if (AudioSystem* system = AudioSystem::Current()) system->ForgetClip(this);
}

}  // namespace engine
