#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

struct MemoryFile {
  std::span<const uint8_t> bytes;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? MemLength(user) : 0;
  sf_count_t next = base + offset;
  if (next < 0 || next > MemLength(user)) return -1;
  f->pos = next;
  return f->pos;
}

sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t n = std::clamp<sf_count_t>(count, 0, MemLength(user) - f->pos);
  if (n > 0) std::memcpy(out, f->bytes.data() + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// Reads every frame of an open file and closes it.
std::shared_ptr<AudioClip> ReadAll(SNDFILE* file, const SF_INFO& info, std::string name) {
  std::vector<int16_t> samples;
  if (info.channels > 0 && info.frames > 0)
    samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  sf_count_t read = samples.empty() ? 0 : sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  samples.resize(static_cast<size_t>(std::max<sf_count_t>(read, 0)) * static_cast<size_t>(info.channels));
  return AudioClip::FromSamples(std::move(name), info.channels, info.samplerate, std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    LogError("[AudioClip] cannot decode {}: {}", path, sf_strerror(nullptr));
    return nullptr;
  }
  return ReadAll(file, info, std::filesystem::path(path).stem().string());
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const uint8_t> bytes) {
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  MemoryFile memory{bytes};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) {
    LogError("[AudioClip] cannot decode {}: {}", name, sf_strerror(nullptr));
    return nullptr;
  }
  return ReadAll(file, info, std::move(name));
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

AudioClip::~AudioClip() {
  if (AudioSystem* system = AudioSystem::Current()) system->ForgetClip(this);
}

}  // namespace engine
