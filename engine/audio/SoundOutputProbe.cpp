#include "engine/audio/SoundOutputProbe.h"

// ALSA's error header declares its thread-local handler after it closes its C linkage block.
extern "C" {
#include <alsa/asoundlib.h>
}

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {
namespace {

void Quiet(const char*, int, const char*, int, const char*, va_list) {}

// ALSA's default error handler writes "ALSA lib ..." lines to stderr unless this thread has a handler of
// its own; the probe has one while it lives and puts the previous one back.
class QuietAlsaErrors {
 public:
  QuietAlsaErrors() : previous_(snd_lib_error_set_local(&Quiet)) {}
  ~QuietAlsaErrors() { snd_lib_error_set_local(previous_); }
  QuietAlsaErrors(const QuietAlsaErrors&) = delete;
  QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

 private:
  snd_local_error_handler_t previous_;
};

bool SoundServerRuns() {
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  return runtime && *runtime && std::filesystem::exists(std::string(runtime) + "/pulse/native", error);
}

bool AlsaDefaultOpens() {
  QuietAlsaErrors quiet;
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  snd_pcm_close(pcm);
  return true;
}

}  // namespace

bool SoundOutputExists() { return SoundServerRuns() || AlsaDefaultOpens(); }

}  // namespace engine
