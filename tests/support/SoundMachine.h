#pragma once

#include "tests/support/TempDir.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The sound system a test pretends the machine has, through the variables the sound libraries read: an
// ALSA configuration of its own (ALSA_CONFIG_PATH), a runtime folder without a sound server's socket
// (XDG_RUNTIME_DIR) and no server address (PULSE_SERVER). Each variable is a name and a value; an empty
// value means "not set".
class SoundMachine {
 public:
  enum class Alsa {
    NoDevice,  // the default device names a device that does not exist: opening it fails with ALSA's errors
    Null,      // the default device is ALSA's null device: it opens and swallows the sound
  };
  explicit SoundMachine(Alsa alsa) {
    std::ofstream(dir_.File("asound.conf"))
        << (alsa == Alsa::NoDevice ? "pcm.!default \"trivvets_no_such_device\"\n" : "pcm.!default { type null }\n");
    vars_ = {{"ALSA_CONFIG_PATH", dir_.File("asound.conf")}, {"XDG_RUNTIME_DIR", dir_.Path()}, {"PULSE_SERVER", ""}};
  }
  void Set(std::string name, std::string value) {
    for (auto& [n, v] : vars_)
      if (n == name) {
        v = std::move(value);
        return;
      }
    vars_.emplace_back(std::move(name), std::move(value));
  }
  const std::vector<std::pair<std::string, std::string>>& Vars() const { return vars_; }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::vector<std::pair<std::string, std::string>> vars_;
};

}  // namespace testing_support
