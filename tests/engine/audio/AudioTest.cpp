#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SoundLevel.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneClip.h"

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// libsndfile keeps the Vorbis header state it made when it refuses a damaged Ogg stream (a few KB per
// refused file, inside the library): not ours to free, so not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

namespace {

using engine::AudioClip;
using engine::AudioOutput;
using engine::AudioRolloffMode;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogLevel;
using engine::Vector3;
using testing_support::SoxRms;
using testing_support::ToneClip;

constexpr double kFrame = 1.0 / 60;

engine::AudioOptions Options(std::string outFile, bool headless) {
  engine::AudioOptions options;
  options.outFile = std::move(outFile);
  options.headless = headless;
  return options;
}

// Writes a one-second 440 Hz tone in the given libsndfile format.
void WriteTone(const std::string& path, int format, int channels, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  std::vector<float> frames(static_cast<size_t>(rate * channels));
  for (int i = 0; i < rate; ++i)
    for (int c = 0; c < channels; ++c) frames[i * channels + c] = 0.5f * std::sin(2 * M_PI * 440 * i / rate);
  sf_writef_float(f, frames.data(), rate);
  sf_close(f);
}

// RMS of one channel of a stretch of a rendered WAV file, read back with libsndfile.
double FileRms(const std::string& path, double start, double seconds) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return -1;
  sf_seek(f, static_cast<sf_count_t>(start * info.samplerate), SEEK_SET);
  std::vector<short> frames(static_cast<size_t>(seconds * info.samplerate) * info.channels);
  sf_count_t n = sf_readf_short(f, frames.data(), static_cast<sf_count_t>(seconds * info.samplerate));
  sf_close(f);
  double sum = 0;
  for (sf_count_t i = 0; i < n; ++i) sum += std::pow(frames[i * info.channels] / 32768.0, 2);
  return n > 0 ? std::sqrt(sum / n) : 0;
}

class AudioTest : public testing_support::EngineFixture {
 protected:
  void Open(engine::AudioOptions options) { audio_ = std::make_unique<AudioSystem>(E(), std::move(options)); }
  void OpenFile() { Open(Options(Out(), false)); }
  std::string Out() const { return dir_.File("out.wav"); }
  // Ends the run so that the file is complete.
  void Close() { audio_.reset(); }

  AudioSource* NewSource(std::shared_ptr<AudioClip> clip) {
    auto* source = E().CreateObject("src")->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<AudioSystem> audio_;
};

// Guards against a decoder that loses the clip's format or length, or only reads files and not bundle bytes.
TEST_F(AudioTest, DecodesWavAndOggFromFilesAndMemory) {
  struct Case {
    const char* file;
    int format;
    int channels;
    int rate;
  } cases[] = {
      {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
      {"Vo_Stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteTone(dir_.File(c.file), c.format, c.channels, c.rate);
    auto clip = AudioClip::Load(dir_.File(c.file));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), std::string(c.file).substr(0, std::string(c.file).find('.')));
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.rate);
    EXPECT_NEAR(clip->Length(), 1.0, 0.01);

    auto bytes = engine::Files::ReadBytes(dir_.File(c.file));
    ASSERT_TRUE(bytes);
    auto fromMemory = AudioClip::Decode("bundled", *bytes);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->Name(), "bundled");
    EXPECT_EQ(fromMemory->SampleFrames(), clip->SampleFrames());
    EXPECT_EQ(fromMemory->Samples(), clip->Samples());
  }
}

// Guards against a crash or a half-made clip from damaged, truncated or missing sound data.
TEST_F(AudioTest, RefusesBadSoundData) {
  WriteTone(dir_.File("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000);
  auto bytes = *engine::Files::ReadBytes(dir_.File("tone.wav"));
  std::vector<uint8_t> garbage(300, 0x5a);
  std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 20);

  EXPECT_EQ(AudioClip::Decode("garbage", garbage), nullptr);
  EXPECT_EQ(AudioClip::Decode("header", header), nullptr);
  EXPECT_EQ(AudioClip::Decode("empty", {}), nullptr);
  EXPECT_EQ(AudioClip::Load(dir_.File("missing.wav")), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("three", 3, 44100, std::vector<int16_t>(9)), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("rate", 1, 0, std::vector<int16_t>(9)), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("odd", 2, 44100, std::vector<int16_t>(9)), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "[AudioClip]"), 7);
}

// A FLAC stream header alone: 42 bytes that promise `frames` mono 16-bit frames at 44.1 kHz and hold none.
std::vector<uint8_t> FlacHeaderOnly(uint64_t frames) {
  std::vector<uint8_t> b = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
  uint64_t packed = uint64_t{44100} << 44 | uint64_t{0} << 41 | uint64_t{15} << 36 | frames;
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<uint8_t>(packed >> (8 * i)));
  b.resize(42, 0);  // the MD5 of the (absent) samples
  return b;
}

// Guards against trusting a header's frame count: a 42-byte file must not commit memory for a gigabyte of
// samples or give a clip, and a sound longer than any clip of ours is refused rather than decoded whole.
TEST_F(AudioTest, LengthComesFromTheDataNotTheHeader) {
  EXPECT_EQ(AudioClip::Decode("liar", FlacHeaderOnly(uint64_t{1} << 29)), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "[AudioClip] liar: damaged sound"), 1);

  SF_INFO info{};
  info.samplerate = 1000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(dir_.File("long.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<int16_t> second(1000, 100);
  for (int i = 0; i < 601; ++i) sf_writef_short(f, second.data(), 1000);
  sf_close(f);
  EXPECT_EQ(AudioClip::Load(dir_.File("long.wav")), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "[AudioClip] long: longer than 600 s"), 1);
}

// Guards against a decoder that throws, reads past its input or keeps the file open on cut sound files.
TEST_F(AudioTest, TruncatedSoundsDecodeSafely) {
  struct Case {
    const char* file;
    int format;
  } cases[] = {{"t.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
               {"t.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
               {"t.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteTone(dir_.File(c.file), c.format, 2, 8000);
    auto whole = *engine::Files::ReadBytes(dir_.File(c.file));
    for (size_t step = 1; step < 16; ++step) {
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(whole.size() * step / 16));
      auto clip = AudioClip::Decode("cut", cut);
      EXPECT_LE(clip ? clip->SampleFrames() : 0, 8000);
      engine::Files::WriteBytes(dir_.File("cut.bin"), cut.data(), cut.size());
      clip = AudioClip::Load(dir_.File("cut.bin"));
      EXPECT_LE(clip ? clip->SampleFrames() : 0, 8000);
    }
  }
}

// Guards against playback that runs on the wall clock instead of the engine's frames: the state of a
// source must follow the manual clock exactly.
TEST_F(AudioTest, PlaybackFollowsTheManualClock) {
  Open(Options("", true));
  ASSERT_EQ(audio_->Output(), AudioOutput::Silent);
  AudioSource* s = NewSource(ToneClip("one", 1.0));
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  Steps(30);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.5, 0.001);
  Steps(31);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(audio_->RenderedFrames(), std::llround(61 * kFrame * 44100));

  s->SetLoop(true);
  s->Play();
  Steps(150);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.5, 0.001);

  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  Steps(20);
  EXPECT_NEAR(s->Time(), 0.5, 0.001);
  s->UnPause();
  Steps(6);
  EXPECT_NEAR(s->Time(), 0.6, 0.001);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());

  s->SetLoop(false);
  s->SetPitch(2);
  s->Play();
  Steps(29);
  EXPECT_TRUE(s->IsPlaying());
  Steps(2);
  EXPECT_FALSE(s->IsPlaying());
}

// Guards against a file output that drifts from game time or mixes in the wrong volumes.
TEST_F(AudioTest, FileHoldsTheMixFrameByFrame) {
  OpenFile();
  ASSERT_EQ(audio_->Output(), AudioOutput::File);
  AudioSource* loud = NewSource(ToneClip("loud", 0.5));
  AudioSource* muted = NewSource(ToneClip("muted", 2.0));
  muted->SetVolume(0);
  loud->Play();
  muted->Play();
  Steps(60);
  audio_->SetMasterVolume(0);
  loud->SetLoop(true);
  loud->Play();
  Steps(60);
  Close();

  SF_INFO info{};
  SNDFILE* f = sf_open(Out().c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.frames, std::llround(120 * kFrame * 44100));

  double full = FileRms(Out(), 0.05, 0.4);
  EXPECT_GT(full, 0.1);
  EXPECT_LT(FileRms(Out(), 0.55, 0.4), 1e-4);  // the loud clip ended; the muted one plays on unheard
  EXPECT_LT(FileRms(Out(), 1.05, 0.9), 1e-4);  // master volume 0
  auto rms = SoxRms(Out(), 0.05, 0.4);
  ASSERT_TRUE(rms);
  EXPECT_GT(*rms, 0.1);
}

// Guards against wrong distance models: linear and logarithmic roll-off between min and max distance,
// the 2D default that ignores distance, and the listener's own position.
TEST_F(AudioTest, SpatialSettingsShapeTheLevel) {
  struct Case {
    const char* name;
    float blend;
    AudioRolloffMode mode;
    float minDistance, maxDistance;
    Vector3 position;
    Vector3 listener;
    double gain;  // relative to the same clip heard at full level
  } cases[] = {
      {"2D ignores distance", 0, AudioRolloffMode::Linear, 0, 10, {0, 0, 50}, {0, 0, 0}, 1.0},
      {"linear half way", 1, AudioRolloffMode::Linear, 1, 11, {0, 0, 6}, {0, 0, 0}, 0.5},
      {"linear beyond max", 1, AudioRolloffMode::Linear, 0, 10, {0, 0, 20}, {0, 0, 0}, 0.0},
      {"logarithmic", 1, AudioRolloffMode::Logarithmic, 1, 500, {0, 0, 4}, {0, 0, 0}, 0.25},
      {"listener moved close", 1, AudioRolloffMode::Linear, 1, 11, {0, 0, 26}, {0, 0, 25}, 1.0},
  };
  OpenFile();
  auto* listener = E().CreateObject("ears")->AddComponent<engine::AudioListener>();
  auto clip = ToneClip("tone", 10.0);
  AudioSource* reference = NewSource(clip);
  reference->SetSpatialBlend(1);
  reference->GetTransform().SetPosition({0, 0, 1});
  reference->Play();
  Steps(30);
  reference->Stop();
  AudioSource* s = NewSource(clip);
  for (const Case& c : cases) {
    s->SetSpatialBlend(c.blend);
    s->SetRolloffMode(c.mode);
    s->SetMinDistance(c.minDistance);
    s->SetMaxDistance(c.maxDistance);
    s->GetTransform().SetPosition(c.position);
    listener->GetTransform().SetPosition(c.listener);
    s->Play();
    Steps(30);
    s->Stop();
  }
  Close();
  double full = FileRms(Out(), 0.1, 0.35);
  ASSERT_GT(full, 0.1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    double start = 0.5 * (i + 1) + 0.1;
    EXPECT_NEAR(FileRms(Out(), start, 0.35) / full, cases[i].gain, 0.03);
  }
}

// Guards against a client that stops or crashes without a sound device or mixer: sources keep their
// settings and report nothing playing.
TEST_F(AudioTest, WithoutAMixerSourcesStaySilent) {
  AudioSource* s = NewSource(ToneClip("tone", 1.0));
  s->SetVolume(0.3f);
  s->SetLoop(true);
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0);
  EXPECT_FLOAT_EQ(s->Volume(), 0.3f);
  EXPECT_TRUE(s->Loop());
  Steps(3);

  Open(Options("", true));
  AudioSystem second(E(), Options("", true));
  EXPECT_EQ(second.Output(), AudioOutput::None);
  EXPECT_EQ(AudioSystem::Current(), audio_.get());
}

// Guards against a missing device stopping the client: it falls back to silent rendering and says so once.
TEST_F(AudioTest, MissingDeviceFallsBackSilentlyAndLogsOnce) {
  for (int i = 0; i < 2; ++i) {
    Open(Options("", false));
    ASSERT_TRUE(audio_->Output() == AudioOutput::Device || audio_->Output() == AudioOutput::Silent);
    AudioSource* s = NewSource(ToneClip("tone", 1.0));
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Step();
    Close();
  }
  if (log_.Count(LogLevel::Warning, "[Audio]") > 0) {
    EXPECT_EQ(log_.Count(LogLevel::Warning, "sound plays silently"), 1);
  }
}

// Guards against dangling mixer handles when the audio system ends before its sources and clips.
TEST_F(AudioTest, SourcesOutliveTheSystem) {
  Open(Options("", true));
  auto clip = ToneClip("tone", 1.0);
  AudioSource* s = NewSource(clip);
  s->Play();
  Step();
  Close();
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  s->SetVolume(0.5f);
  E().Destroy(&s->GetGameObject());
  Step();
  clip.reset();
}

// Guards against a source losing its clip or its position when its clip changes or the object dies.
TEST_F(AudioTest, ChangingTheClipStopsTheSource) {
  Open(Options("", true));
  AudioSource* s = NewSource(ToneClip("a", 1.0));
  s->Play();
  Steps(6);
  s->SetClip(ToneClip("b", 2.0));
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  Steps(90);
  EXPECT_TRUE(s->IsPlaying());
  s->SetClip(nullptr);
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  E().Destroy(&s->GetGameObject());
  Step();
}

}  // namespace
