#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: interleaved 16-bit samples, mono or stereo. Shared by every source that plays it.
class AudioClip {
 public:
  // Decodes a sound file (WAV, OGG and whatever else libsndfile reads); the name is the file name without
  // folder and extension. Null, with an error log, when the file is missing or undecodable, has other than 1
  // or 2 channels or a frequency above 192 kHz, or lasts more than 10 minutes.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // Decodes a sound file held in memory (a bundle's payload). Null, with an error log, as Load.
  static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes);
  // Wraps samples already decoded. Null, with an error log, for other than 1 or 2 channels, a frequency
  // of 0 or less, or a sample count that is no whole number of frames.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                std::vector<int16_t> samples);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Samples per channel.
  int64_t SampleFrames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
  // Seconds.
  double Length() const { return static_cast<double>(SampleFrames()) / frequency_; }
  const std::vector<int16_t>& Samples() const { return samples_; }

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);

  std::string name_;
  int channels_;
  int frequency_;
  std::vector<int16_t> samples_;
};

}  // namespace engine
