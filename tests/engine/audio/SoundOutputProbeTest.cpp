#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundOutputProbe.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SoundMachine.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::SoundMachine;

// Puts a machine's variables into this process's environment while it lives, and the old values back.
class MachineEnvironment {
 public:
  explicit MachineEnvironment(const SoundMachine& machine) {
    for (const auto& [name, value] : machine.Vars()) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~MachineEnvironment() {
    for (const auto& [name, old] : saved_) {
      if (old) setenv(name.c_str(), old->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What ALSA prints when its default device is opened without the probe's silence.
std::string AlsaOwnErrors() {
  testing::internal::CaptureStderr();
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) >= 0) snd_pcm_close(pcm);
  return testing::internal::GetCapturedStderr();
}

// Guards the probe: it finds a sound output by a server's address, a server's socket or an ALSA device
// that opens, and finds none on a machine without them; it prints nothing of ALSA's own while it asks, and
// ALSA's errors print again after it (so a device that exists and fails still shows them).
TEST(SoundOutputProbeTest, FindsAnOutputQuietlyAndLeavesAlsaErrorsOn) {
  struct Case {
    const char* name;
    SoundMachine::Alsa alsa;
    bool serverAddress;
    bool serverSocket;
    bool exists;
  };
  const Case cases[] = {
      {"no device, no server", SoundMachine::Alsa::NoDevice, false, false, false},
      {"an ALSA device", SoundMachine::Alsa::Null, false, false, true},
      {"a sound server's address", SoundMachine::Alsa::NoDevice, true, false, true},
      {"a sound server's socket", SoundMachine::Alsa::NoDevice, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMachine machine(c.alsa);
    if (c.serverAddress) machine.Set("PULSE_SERVER", "unix:/nowhere/native");
    if (c.serverSocket) {
      std::filesystem::create_directories(machine.Dir().File("pulse"));
      std::ofstream(machine.Dir().File("pulse/native")) << "";
    }
    MachineEnvironment environment(machine);
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine::SoundOutputExists(), c.exists);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (c.alsa == SoundMachine::Alsa::NoDevice) {
      EXPECT_NE(AlsaOwnErrors().find("ALSA lib"), std::string::npos) << "ALSA's errors stay silenced";
    }
  }
}

class SilentStartTest : public testing_support::EngineFixture {};

// Guards a start without a sound device: the mixer renders silently with the client's one warning and
// nothing of the sound libraries' own on stderr.
TEST_F(SilentStartTest, NoDeviceGivesOneWarningAndNoLibraryErrors) {
  SoundMachine machine(SoundMachine::Alsa::NoDevice);
  MachineEnvironment environment(machine);
  engine::AudioOptions options;
  options.headless = false;
  testing::internal::CaptureStderr();
  std::optional<engine::AudioSystem> audio;
  audio.emplace(E(), options);
  Step();
  audio.reset();
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("AL lib"), std::string::npos) << printed;
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "[Audio] no sound device found: sound plays silently"), 1);
}

// Guards a machine with a device: the probe lets the mixer open it.
TEST_F(SilentStartTest, AnAlsaDeviceIsOpened) {
  SoundMachine machine(SoundMachine::Alsa::Null);
  MachineEnvironment environment(machine);
  engine::AudioSystem audio(E(), engine::AudioOptions{});
  EXPECT_EQ(audio.Output(), engine::AudioOutput::Device);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
