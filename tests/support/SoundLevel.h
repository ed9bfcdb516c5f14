#pragma once

#include <optional>
#include <string>

namespace testing_support {

// The RMS amplitude (0..1) of `seconds` of a sound file from `start`, measured by sox; nothing when sox
// cannot read the file.
std::optional<double> SoxRms(const std::string& path, double start, double seconds);

}  // namespace testing_support
