/*
 * Owns the process's OpenAL context and mixes sound either to a device or, headless, into memory
 * and perhaps a WAV file. The constructor tries the device first unless headless is asked for,
 * then a loopback device, and output_ records how far it got. At each frame start the hook updates
 * the volume, the listener pose and the source positions, and only then renders a headless output,
 * so the mix hears the new positions. Sources and listeners find the system through Current, and
 * the destructor lets go of them before the context.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundOutputProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

AudioSystem* g_current = nullptr;

constexpr int kChannels = 2;
constexpr int64_t kChunkFrames = 4096;

// Logged once per run however often an output fails to open.
bool g_silentLogged = false;
[[maybe_unused]] const bool kProcessStateReset = ProcessState::OnReset([] { g_silentLogged = false; });

void LogSilentOnce(std::string_view why) {
  if (g_silentLogged) return;
  g_silentLogged = true;
  LogWarning("[Audio] {}: sound plays silently", why);
}

}  // namespace

// The raw handles, all null until opened. renderSamples is set only on the loopback path, and
// OnFrameStart takes it as the sign that samples must be pulled by hand.
struct AudioSystem::Backend {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  SNDFILE* file = nullptr;

  // A false return may leave a context or device behind; the constructor then calls Close, which
  // copes with a half-opened state.
  bool OpenContext(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) return false;
    // Sources choose their own roll-off; Doppler would only add pitch noise to silent velocities.
    if (alIsExtensionPresent("AL_EXT_source_distance_model")) alEnable(AL_SOURCE_DISTANCE_MODEL);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.f);
    return true;
  }

  bool OpenDevice() {
    device = alcOpenDevice(nullptr);
    return device && OpenContext(nullptr);
  }

  bool OpenLoopback(int sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !renderSamples) return false;
    device = openLoopback(nullptr);
    if (!device || !formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) return false;
    // Attribute and value pairs ended by 0. The format has to match mix_, which holds interleaved
    // 16-bit stereo.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    return OpenContext(attributes);
  }

  // The order matters: a context is made non-current before it is destroyed, and destroyed before
  // its device closes. Handles are nulled so that the loopback can be tried on the same Backend
  // after a failed device.
  void Close() {
    if (file) sf_close(file);
    file = nullptr;
    if (context) {
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    context = nullptr;
    if (device) alcCloseDevice(device);
    device = nullptr;
  }
};

AudioSystem::AudioSystem(Engine& engine, AudioOptions options)
    : engine_(engine), options_(std::move(options)), backend_(std::make_unique<Backend>()) {
  // The second system takes neither g_current nor a frame hook, and its destructor returns at
  // once, leaving the live one alone.
  if (g_current) {
    LogError("[Audio] a second audio system was made; it has no output");
    return;
  }
  g_current = this;
  frameHook_ = engine_.AddFrameStartHook([this] { OnFrameStart(); });
  options_.sampleRate = std::max(options_.sampleRate, 8000);

  bool headless = options_.headless || !options_.outFile.empty();
  if (!headless) {
    // Asked first, quietly: without a device OpenAL and ALSA would print their own errors for every start.
    if (!SoundOutputExists()) {
      LogSilentOnce("no sound device found");
    } else if (backend_->OpenDevice()) {
      output_ = AudioOutput::Device;
      return;
    } else {
      backend_->Close();
      LogSilentOnce("the sound device cannot be opened");
    }
  }
  if (!backend_->OpenLoopback(options_.sampleRate)) {
    backend_->Close();
    LogSilentOnce("OpenAL Soft cannot render without a device");
    return;
  }
  // Silent is set before the file is tried, so a file that cannot be created still leaves a
  // working mixer.
  output_ = AudioOutput::Silent;
  if (options_.outFile.empty()) return;
  SF_INFO info{};
  info.samplerate = options_.sampleRate;
  info.channels = kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  backend_->file = sf_open(options_.outFile.c_str(), SFM_WRITE, &info);
  if (!backend_->file) {
    LogError("[Audio] cannot write {}: {}", options_.outFile, sf_strerror(nullptr));
    return;
  }
  // Keep the header right after every write, so a run that is killed still leaves a readable file.
  sf_command(backend_->file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
  output_ = AudioOutput::File;
}

AudioSystem::~AudioSystem() {
  if (g_current != this) return;
  engine_.RemoveFrameStartHook(frameHook_);
  // Detach calls RemoveSource, which erases from sources_, so the loop walks a copy. It runs while
  // the context lives because it makes OpenAL calls, and before the buffers go because OpenAL will
  // not delete a buffer a source still uses.
  for (AudioSource* source : std::vector<AudioSource*>(sources_.begin(), sources_.end())) source->Detach();
  for (AudioListener* listener : listeners_) listener->registered_ = false;
  if (backend_->context) {
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  }
  backend_->Close();
  g_current = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_current; }

void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.f, 1.f); }

unsigned AudioSystem::BufferFor(const AudioClip& clip) {
  if (!backend_->context) return 0;
  auto it = buffers_.find(&clip);
  if (it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  // OpenAL holds an error until it is read, so an old one is dropped here; otherwise it would be
  // blamed on this upload.
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.Samples().data(),
               static_cast<ALsizei>(clip.Samples().size() * sizeof(int16_t)), clip.Frequency());
  if (alGetError() != AL_NO_ERROR) {
    LogError("[Audio] cannot upload clip {}", clip.Name());
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_.emplace(&clip, buffer);
  return buffer;
}

void AudioSystem::ForgetClip(const AudioClip* clip) {
  auto it = buffers_.find(clip);
  if (it == buffers_.end()) return;
  if (backend_->context) alDeleteBuffers(1, &it->second);
  buffers_.erase(it);
}

// When no source can be made, Attach is not called, so the component's system_ stays null and it
// plays nothing.
void AudioSystem::AddSource(AudioSource* source) {
  if (g_current != this || !backend_->context) return;
  ALuint name = 0;
  alGetError();
  alGenSources(1, &name);
  if (alGetError() != AL_NO_ERROR) {
    LogError("[Audio] no more sound sources");
    return;
  }
  sources_.insert(source);
  source->Attach(*this, name);
}

void AudioSystem::RemoveSource(AudioSource* source) {
  // The erase doubles as the guard: a source already removed returns here, before its old name is
  // used again.
  if (!sources_.erase(source)) return;
  ALuint name = source->source_;
  alSourceStop(name);
  alSourcei(name, AL_BUFFER, 0);
  alDeleteSources(1, &name);
}

void AudioSystem::AddListener(AudioListener* listener) {
  if (g_current != this) return;
  listeners_.push_back(listener);
  listener->registered_ = true;
}

void AudioSystem::RemoveListener(AudioListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  listener->registered_ = false;
}

void AudioSystem::OnFrameStart() {
  if (!backend_->context) return;
  alListenerf(AL_GAIN, masterVolume_);
  if (!listeners_.empty()) {
    // Our scene is left-handed (+z forward), OpenAL right-handed (-z forward): mirror z.
    const Transform& t = listeners_.front()->GetTransform();
    Vector3 p = t.Position(), f = t.Forward(), u = t.Up();
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    // Forward comes first, then up: facing (0, 0, 1) in the scene is sent as (0, 0, -1).
    const ALfloat orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
  }
  for (AudioSource* source : sources_) source->SyncPosition();
  if (backend_->renderSamples) Render(engine_.Time().unscaledDeltaTime);
}

void AudioSystem::Render(double seconds) {
  if (seconds <= 0) return;
  renderedTime_ += seconds;
  // Rounds the running total rather than each delta, so rounding errors do not add up. Steps of
  // 0.016 s at 44100 Hz are 705.6 frames each; the totals round to 706, 1411 and 2117, giving 706,
  // 705 and 706 frames.
  int64_t owed = std::llround(renderedTime_ * options_.sampleRate) - renderedFrames_;
  while (owed > 0) {
    // A long frame is split to keep mix_ small: 10000 owed frames go as 4096, 4096 and 1808.
    int64_t frames = std::min(owed, kChunkFrames);
    mix_.resize(static_cast<size_t>(frames * kChannels));
    backend_->renderSamples(backend_->device, mix_.data(), static_cast<ALCsizei>(frames));
    WriteFrames(mix_.data(), frames);
    renderedFrames_ += frames;
    owed -= frames;
  }
}

// A short write closes the file and turns the output to Silent; rendering goes on, so
// RenderedFrames still counts.
void AudioSystem::WriteFrames(const int16_t* data, int64_t frames) {
  if (backend_->file && sf_writef_short(backend_->file, data, frames) != frames) {
    LogError("[Audio] cannot write {}: {}", options_.outFile, sf_strerror(backend_->file));
    sf_close(backend_->file);
    backend_->file = nullptr;
    output_ = AudioOutput::Silent;
  }
}

}  // namespace engine
