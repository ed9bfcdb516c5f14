#include "app/DeliveryStart.h"
#include "app/HostWiring.h"
#include "delivery/BundleLoadManager.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/storage/Storage.h"
#include "services/AudioManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SoundLevel.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <optional>

namespace {

// The sample content served loose through the bundle loader, as `trivvets --content content` runs it,
// with the sound rendered into a file.
class SampleSoundTest : public testing_support::EngineFixture {
 protected:
  SampleSoundTest() : storage_(dir_.File("data"), dir_.File("pkg"), dir_.File("device")) {
    engine::AudioOptions options;
    options.outFile = dir_.File("run.wav");
    audio_ = std::make_unique<engine::AudioSystem>(E(), options);
    HostOptions host;
    host.looseScripts = true;
    host.contentDir = "content";
    host.dataDir = dir_.File("data");
    wiring_.emplace(host);
    ReadLooseClientConfig(host);
    bool ready = false;
    BundleLoadManager::GetInst()->ABLoadMgrInit([&] { ready = true; });
    for (int i = 0; i < 60 && !ready; ++i) Step();
    EXPECT_TRUE(ready);
  }
  ~SampleSoundTest() override {
    wiring_.reset();
    // Built-in resources are process-wide: free them while the object table still stands.
    engine::Resources::UnloadAll();
  }

  testing_support::TempDir dir_;
  engine::Storage storage_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::optional<HostWiring> wiring_;
};

// Guards against sample content the client cannot play: its login music (6) and click (201) come through
// the bundle loader, and the music is heard in the rendered file where it plays, after a silent start.
TEST_F(SampleSoundTest, SampleMusicAndClickAreHeard) {
  auto* audio = E().CreateObject("GameManager")->AddComponent<AudioManager>();
  ASSERT_TRUE(audio->Init());
  audio->SetBgmVolume(1);
  audio->SetSEVolume(1);
  engine::AudioSource* click = audio->Play(SoundType::SE, 201);
  ASSERT_NE(click, nullptr);
  EXPECT_TRUE(click->IsPlaying());
  int silentFrom = static_cast<int>(E().Time().frameCount);
  Steps(60);
  engine::AudioSource* music = audio->Play(SoundType::BGM, 6);
  ASSERT_NE(music, nullptr);
  Steps(5);
  EXPECT_EQ(audio->CurrentBGM(), music);
  EXPECT_TRUE(music->IsPlaying());
  Steps(180);
  audio_.reset();

  std::string file = dir_.File("run.wav");
  double start = silentFrom / 60.0;
  auto before = testing_support::SoxRms(file, start + 0.2, 0.7);
  auto playing = testing_support::SoxRms(file, start + 2.2, 1.5);
  ASSERT_TRUE(before && playing);
  EXPECT_LT(*before, 1e-4);
  EXPECT_GT(*playing, 0.05);
}

}  // namespace
