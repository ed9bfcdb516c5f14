/*
 * Builds a sine tone in memory as 16-bit samples, with no sound file needed.
 */
#pragma once

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A mono sine clip: `seconds` long at `amplitude` (0..1) of full scale.
inline std::shared_ptr<engine::AudioClip> ToneClip(std::string name, double seconds, double amplitude = 0.5,
                                                   double hz = 440, int rate = 44100) {
  // Rounded to whole samples: 0.5 seconds at 44100 gives 22050.
  std::vector<int16_t> samples(static_cast<size_t>(std::llround(seconds * rate)));
  // 32767 is the int16_t maximum, so amplitudes up to 1 fit the cast.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(32767 * amplitude * std::sin(2 * M_PI * hz * i / rate)));
  return engine::AudioClip::FromSamples(std::move(name), 1, rate, std::move(samples));
}

}  // namespace testing_support
