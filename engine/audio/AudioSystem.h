#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;

struct AudioOptions {
  // A path: render headless and write the mix there as a 16-bit stereo WAV file.
  std::string outFile;
  // Render headless even without a file and even when a sound device exists (tests, servers).
  bool headless = false;
  int sampleRate = 44100;
};

enum class AudioOutput {
  Device,  // the system's sound output, mixed in real time by OpenAL Soft
  File,    // headless, written to AudioOptions::outFile
  Silent,  // headless, nothing written (no sound device, or asked for)
  None,    // no mixer at all: sources keep their settings but never play
};

// The sound output: one OpenAL Soft context for the process. Headless, the mix is rendered on the engine's
// clock at the start of every frame (the frame's unscaled delta worth of samples), so a run's sound is
// exact under a manual clock and can be checked afterwards. Every frame it also moves OpenAL's listener to
// the first enabled AudioListener and spatial sources to their objects. One at a time; it must not outlive
// its engine. A missing sound device never fails: it logs once and renders silently. Whether a device exists
// is asked first with the sound libraries' own error output silenced (SoundOutputProbe.h); a device that
// exists and fails to open leaves their errors on stderr.
class AudioSystem {
 public:
  AudioSystem(Engine& engine, AudioOptions options = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The live audio system, or null. A second one made while one lives has no mixer (AudioOutput::None).
  static AudioSystem* Current();

  AudioOutput Output() const { return output_; }
  int SampleRate() const { return options_.sampleRate; }
  // Sample frames rendered so far (headless outputs only).
  int64_t RenderedFrames() const { return renderedFrames_; }

  // The listener's master volume, 0 to 1; 1 at start.
  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);

 private:
  friend class AudioClip;
  friend class AudioListener;
  friend class AudioSource;
  struct Backend;

  // The OpenAL buffer holding `clip`, made on first use; 0 without a mixer.
  unsigned BufferFor(const AudioClip& clip);
  void ForgetClip(const AudioClip* clip);
  void AddSource(AudioSource* source);
  void RemoveSource(AudioSource* source);
  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);

  void OnFrameStart();
  void Render(double seconds);
  void WriteFrames(const int16_t* data, int64_t frames);

  Engine& engine_;
  AudioOptions options_;
  AudioOutput output_ = AudioOutput::None;
  std::unique_ptr<Backend> backend_;
  int frameHook_ = 0;
  float masterVolume_ = 1;
  double renderedTime_ = 0;
  int64_t renderedFrames_ = 0;
  std::vector<int16_t> mix_;
  std::unordered_map<const AudioClip*, unsigned> buffers_;
  std::unordered_set<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;  // enabled ones, in enable order
};

}  // namespace engine
