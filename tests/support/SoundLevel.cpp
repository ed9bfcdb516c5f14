/*
 * Measures a sound's level by running the sox command line tool and scanning its report for a
 * single line.
 */
#include "tests/support/SoundLevel.h"

#include <cstdio>
#include <fmt/format.h>

namespace testing_support {

std::optional<double> SoxRms(const std::string& path, double start, double seconds) {
  // The stat report goes to stderr, so 2>&1 is needed to bring it into the pipe.
  std::string command = fmt::format("sox '{}' -n trim {} {} stat 2>&1", path, start, seconds);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::optional<double> rms;
  char line[256];
  while (fgets(line, sizeof line, pipe)) {
    double value = 0;
    if (std::sscanf(line, "RMS amplitude: %lf", &value) == 1) rms = value;
  }
  pclose(pipe);
  return rms;
}

}  // namespace testing_support
