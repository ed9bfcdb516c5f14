#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Selectable.h"
#include "engine/script/Bind.h"
#include "engine/script/LuaState.h"
#include "engine/core/Engine.h"
#include "engine/world/Camera.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "services/AudioAssets.h"
#include "services/AudioCtrl.h"
#include "services/AudioManager.h"
#include "services/ConfigSource.h"
#include "services/PlaySoundID.h"
#include "services/bind/AudioBind.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SoundLevel.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneClip.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::LogLevel;
using testing_support::ToneClip;

// Clips by name; music loads wait until the test finishes them, in any order.
class FakeAssets : public AudioAssets {
 public:
  std::shared_ptr<AudioClip> LoadSE(const std::string& name) override {
    ++seLoads[name];
    auto it = se.find(name);
    return it == se.end() ? nullptr : it->second;
  }
  void LoadBGM(const std::string& name, ClipCallback callback) override {
    pending.emplace_back(name, std::move(callback));
  }
  void ReleaseResource(const std::string& bundleName) override { ++releases[bundleName]; }

  // Completes the oldest pending load of `name`.
  void Finish(const std::string& name) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->first != name) continue;
      ClipCallback callback = std::move(it->second);
      pending.erase(it);
      auto clip = bgm.find(name);
      callback(clip == bgm.end() ? nullptr : clip->second);
      return;
    }
    ADD_FAILURE() << "no pending load of " << name;
  }

  std::map<std::string, std::shared_ptr<AudioClip>> se, bgm;
  std::vector<std::pair<std::string, ClipCallback>> pending;
  std::map<std::string, int> seLoads, releases;
};

// Sound ids of the fixture table.
enum : int {
  kClick = 201,        // one 0.2 s effect at volume 80
  kChoice = 202,       // two candidate effects
  kThrice = 203,       // a 1 s effect played three times
  kLooping = 204,      // a 1 s effect, "times" 0
  kDuck = 205,         // a silent effect with ctrl_bgm 50, ctrl_time 2000
  kDuckMore = 206,     // ctrl_bgm 30, ctrl_time 2000
  kMissingClip = 207,  // an effect whose clip the bundle lacks
  kEmpty = 208,        // no candidates
  kMusic = 6,          // music "bgm_login": fade out 500 ms, fade in 1000 ms, volume 100
  kMusicB = 7,         // music "bgm_town"
  kMusicNoFade = 8,    // music "bgm_quiet" with fade times 0, volume 50
};

const char* kTable = R"({
  "id":           [201, 202, 203, 204, 205, 206, 207, 208, 6, 7, 8],
  "priority":     [1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  "ctrl_fadein":  [0, 0, 0, 0, 0, 0, 0, 0, 1000, 1000, 0],
  "ctrl_fadeout": [0, 0, 0, 0, 0, 0, 0, 0, 500, 500, 0],
  "ctrl_bgm":     [100, 100, 100, 100, 50, 30, 100, 100, 100, 100, 100],
  "ctrl_time":    [0, 0, 0, 0, 2000, 2000, 0, 0, 0, 0, 0],
  "content": [
    [{"path": "se_click", "times": 1, "volume": 80}],
    [{"path": "se_a", "times": 1, "volume": 100}, {"path": "se_b", "times": 1, "volume": 100}],
    [{"path": "se_long", "times": 3, "volume": 100}],
    [{"path": "se_long", "times": 0, "volume": 100}],
    [{"path": "se_silent", "times": 1, "volume": 100}],
    [{"path": "se_silent", "times": 1, "volume": 100}],
    [{"path": "se_gone", "times": 1, "volume": 100}],
    [],
    [{"path": "bgm_login", "times": 0, "volume": 100}],
    [{"path": "bgm_town", "times": 0, "volume": 100}],
    [{"path": "bgm_quiet", "times": 0, "volume": 50}]
  ]
})";

std::shared_ptr<AudioClip> Silence(std::string name, double seconds) { return ToneClip(std::move(name), seconds, 0); }

class AudioManagerTest : public testing_support::EngineFixture {
 protected:
  AudioManagerTest() {
    engine::AudioOptions options;
    options.outFile = dir_.File("mix.wav");
    audio_ = std::make_unique<engine::AudioSystem>(E(), options);
    auto assets = std::make_unique<FakeAssets>();
    assets_ = assets.get();
    assets_->se = {{"se_click", ToneClip("se_click", 0.2)},
                   {"se_a", ToneClip("se_a", 0.2)},
                   {"se_b", ToneClip("se_b", 0.2)},
                   {"se_long", ToneClip("se_long", 1.0)},
                   {"se_silent", Silence("se_silent", 0.1)}};
    assets_->bgm = {{"bgm_login", ToneClip("bgm_login", 30)},
                    {"bgm_town", ToneClip("bgm_town", 30, 0.5, 660)},
                    {"bgm_quiet", ToneClip("bgm_quiet", 30)}};
    AudioAssets::Install(std::move(assets));
    ConfigSource::SetLoaders(ConfigSource::FromMemory({{"ui/AudioConfig", kTable}}), nullptr);
    mgr_ = E().CreateObject("GameManager")->AddComponent<AudioManager>();
  }
  ~AudioManagerTest() override {
    AudioAssets::Install(nullptr);
    ConfigSource::SetLoaders(nullptr, nullptr);
  }

  void InitWithVolumes(float bgm = 1, float se = 1) {
    ASSERT_TRUE(mgr_->Init());
    mgr_->SetBgmVolume(bgm);
    mgr_->SetSEVolume(se);
  }
  // Starts music `id` and lets its 1 s fade-in finish.
  AudioSource* StartMusic(int id, const std::string& path) {
    AudioSource* music = mgr_->Play(SoundType::BGM, id);
    assets_->Finish(path);
    Steps(61);
    return music;
  }
  std::string ClipName(AudioSource* s) const { return s && s->Clip() ? s->Clip()->Name() : ""; }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::AudioSystem> audio_;
  FakeAssets* assets_ = nullptr;
  AudioManager* mgr_ = nullptr;
};

// Guards against a wrong pick among a sound's clips, or one candidate never chosen.
TEST_F(AudioManagerTest, SoundIdPlaysOneOfItsClips) {
  InitWithVolumes();
  std::set<std::string> heard;
  for (int i = 0; i < 64; ++i) {
    AudioSource* s = mgr_->Play(SoundType::SE, kChoice);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsPlaying());
    heard.insert(ClipName(s));
    mgr_->Stop(s);
  }
  EXPECT_EQ(heard, (std::set<std::string>{"se_a", "se_b"}));
  EXPECT_EQ(mgr_->FreeCount(), 1u);
  EXPECT_EQ(assets_->seLoads["se_a"], 1);  // cached after the first load
}

// Guards against playing anything, or logging, before Init; and against a silent miss of an unknown id.
TEST_F(AudioManagerTest, UnknownIdsWarnAndUninitialisedPlaysNothing) {
  EXPECT_EQ(mgr_->Play(SoundType::SE, kClick), nullptr);
  EXPECT_TRUE(log_.Lines().empty());

  InitWithVolumes();
  EXPECT_EQ(mgr_->Play(SoundType::SE, 77), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "Can't play audio for id=77"), 1);
  EXPECT_EQ(mgr_->ActiveCount(), 0u);

  struct Case {
    const char* name;
    SoundType type;
    int id;
  } cases[] = {{"empty content", SoundType::SE, kEmpty},
               {"clip missing in the bundle", SoundType::SE, kMissingClip},
               {"skill by id has no clip", SoundType::Skill, kClick}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mgr_->Play(c.type, c.id), nullptr);
    EXPECT_EQ(mgr_->ActiveCount(), 0u);
  }
  mgr_->Play(SoundType::SE, kMissingClip);
  EXPECT_EQ(assets_->seLoads["se_gone"], 2);  // a missing clip is not cached
}

// Guards against wrong repeat timing: "times" 3 with a 1 s clip plays at 0, 1.15 and 2.3 s and frees the
// source at 3.45 s; "times" 0 loops until stopped.
TEST_F(AudioManagerTest, RepeatsAndLoops) {
  InitWithVolumes();
  AudioSource* s = mgr_->Play(SoundType::SE, kThrice);
  ASSERT_NE(s, nullptr);
  struct Probe {
    int frame;  // at 60 frames per second
    bool playing;
    bool active;
  } probes[] = {{30, true, true},  {63, false, true},  {72, true, true},   {135, false, true},
                {141, true, true}, {204, false, true}, {206, false, true}, {210, false, false}};
  int frame = 0;
  for (const Probe& p : probes) {
    Steps(p.frame - frame);
    frame = p.frame;
    SCOPED_TRACE(frame);
    EXPECT_EQ(s->IsPlaying(), p.playing);
    EXPECT_EQ(mgr_->Info(s) != nullptr, p.active);
  }

  AudioSource* loop = mgr_->Play(SoundType::SE, kLooping);
  EXPECT_EQ(loop, s);  // the pooled source serves again
  Steps(300);
  EXPECT_TRUE(loop->IsPlaying());
  EXPECT_TRUE(loop->Loop());
  mgr_->Stop(loop);
  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_EQ(mgr_->FreeCount(), 1u);
}

// Guards against music that starts loud, never reaches its level, or a fade that ignores its row's time.
TEST_F(AudioManagerTest, MusicFadesInAndFadesToATarget) {
  InitWithVolumes(0.8f);
  AudioSource* music = mgr_->Play(SoundType::BGM, kMusic);
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->IsPlaying());  // still loading
  assets_->Finish("bgm_login");
  EXPECT_EQ(mgr_->CurrentBGM(), music);
  EXPECT_FLOAT_EQ(music->Volume(), 0);
  Steps(30);
  EXPECT_NEAR(music->Volume(), 0.4f, 0.01f);
  Steps(31);
  EXPECT_FLOAT_EQ(music->Volume(), 0.8f);

  int finished = 0;
  mgr_->FadeBGMTo(0.25f, false, [&] { ++finished; });
  Steps(30);  // "ctrl_fadeout" 500
  EXPECT_NEAR(music->Volume(), 0.2f, 0.001f);
  EXPECT_EQ(finished, 1);
  mgr_->FadeBGMTo(1, true, [&] { ++finished; });
  Steps(59);
  EXPECT_LT(music->Volume(), 0.8f);
  Step();  // "ctrl_fadein" 1000
  EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
  EXPECT_EQ(finished, 2);

  // Fades run on scaled time.
  E().SetTimeScale(0);
  mgr_->FadeBGMTo(0, false, nullptr);
  Steps(60);
  EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
}

// Guards against a replaced fade still reporting, and against waiting for a fade that has nothing to do.
TEST_F(AudioManagerTest, FadeCallbacks) {
  InitWithVolumes();
  int calls = 0;
  mgr_->FadeBGMTo(0.5f, false, [&] { ++calls; });
  EXPECT_EQ(calls, 1);  // no music

  AudioSource* music = StartMusic(kMusic, "bgm_login");
  int first = 0, second = 0;
  mgr_->FadeBGMTo(0.2f, false, [&] { ++first; });
  Steps(10);
  mgr_->FadeBGMTo(1, true, [&] { ++second; });
  Steps(120);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(music->Volume(), 1);

  mgr_->StopBGM();
  AudioSource* quiet = StartMusic(kMusicNoFade, "bgm_quiet");
  mgr_->FadeBGMTo(0.5f, false, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_FLOAT_EQ(quiet->Volume(), 0.25f);
}

// Guards against ducking that misses its level or its hold: "ctrl_bgm" 50 halves the music (over the
// music's fade-out) and "ctrl_time" 2000 after the sound started the music rises back (over its fade-in).
// Checked on the volumes and on the rendered file.
TEST_F(AudioManagerTest, DuckingLowersTheMusicAndBringsItBack) {
  InitWithVolumes();
  AudioSource* music = StartMusic(kMusic, "bgm_login");
  Steps(59);  // music at full level from 1.0 s to 2.0 s of the file
  ASSERT_NE(mgr_->Play(SoundType::SE, kDuck), nullptr);
  Steps(30);
  EXPECT_NEAR(music->Volume(), 0.5f, 0.001f);
  Steps(89);
  EXPECT_NEAR(music->Volume(), 0.5f, 0.001f);  // held until 2 s after the sound started
  Steps(62);
  EXPECT_NEAR(music->Volume(), 1.f, 0.001f);
  Steps(60);
  audio_.reset();

  std::string file = dir_.File("mix.wav");
  auto full = testing_support::SoxRms(file, 1.1, 0.8);
  auto ducked = testing_support::SoxRms(file, 2.6, 1.0);
  auto restored = testing_support::SoxRms(file, 5.2, 0.8);
  ASSERT_TRUE(full && ducked && restored);
  EXPECT_GT(*full, 0.1);
  EXPECT_NEAR(*ducked / *full, 0.5, 0.03);
  EXPECT_NEAR(*restored / *full, 1.0, 0.03);
}

// Guards against a second ducking request keeping the first one's restore time; and 0 silencing.
TEST_F(AudioManagerTest, ANewDuckingRequestReplacesThePendingRestore) {
  InitWithVolumes();
  AudioSource* music = StartMusic(kMusic, "bgm_login");
  mgr_->Play(SoundType::SE, kDuck);
  Steps(60);
  mgr_->Play(SoundType::SE, kDuckMore);
  Steps(30);
  EXPECT_NEAR(music->Volume(), 0.3f, 0.001f);
  Steps(75);  // 2.75 s after the first request: its restore would have begun
  EXPECT_NEAR(music->Volume(), 0.3f, 0.001f);
  Steps(16 + 60);
  EXPECT_NEAR(music->Volume(), 1.f, 0.001f);

  AudioConfig::VolumeCtrl silence;
  silence.VolumeRate = 0;
  silence.CtrlTime = 1;
  mgr_->Play(SoundType::Skill, Silence("vo", 0.1), {}, false, &silence);
  Steps(31);
  EXPECT_FLOAT_EQ(music->Volume(), 0);
}

// Guards against the music of an older request winning because its load finished last.
TEST_F(AudioManagerTest, OverlappingMusicRequestsEndWithTheLastOne) {
  const char* orders[][2] = {{"bgm_login", "bgm_town"}, {"bgm_town", "bgm_login"}};
  InitWithVolumes();
  for (auto& order : orders) {
    SCOPED_TRACE(order[0]);
    mgr_->StopBGM();
    assets_->releases.clear();
    AudioSource* first = mgr_->Play(SoundType::BGM, kMusic);
    AudioSource* second = mgr_->Play(SoundType::BGM, kMusicB);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mgr_->Info(first) == nullptr, first != second);  // the first request's source is free again
    assets_->Finish(order[0]);
    assets_->Finish(order[1]);
    Steps(61);
    EXPECT_EQ(mgr_->CurrentBGM(), second);
    EXPECT_EQ(ClipName(second), "bgm_town");
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FLOAT_EQ(second->Volume(), 1);
    EXPECT_EQ(assets_->releases["bgm_login"], 1);  // the dropped load gave its bundle back
    EXPECT_EQ(assets_->releases["bgm_town"], 0);
    EXPECT_EQ(mgr_->ActiveCount(), 1u);
  }
}

// Guards against a late music load touching a source that serves another sound by then.
TEST_F(AudioManagerTest, LateMusicLoadLeavesAReusedSourceAlone) {
  InitWithVolumes();
  AudioSource* music = mgr_->Play(SoundType::BGM, kMusic);
  mgr_->Stop(music);
  AudioSource* click = mgr_->Play(SoundType::SE, kLooping);
  ASSERT_EQ(click, music);
  assets_->Finish("bgm_login");
  EXPECT_EQ(mgr_->CurrentBGM(), nullptr);
  EXPECT_EQ(ClipName(click), "se_long");
  EXPECT_EQ(assets_->releases["bgm_login"], 1);
  Steps(61);
  EXPECT_FLOAT_EQ(click->Volume(), 1);
}

// Guards against a music load that finishes after its manager is gone using the dead manager.
TEST_F(AudioManagerTest, MusicLoadAfterTheManagerIsGone) {
  InitWithVolumes();
  mgr_->Play(SoundType::BGM, kMusic);
  E().Destroy(&mgr_->GetGameObject());
  Step();
  assets_->Finish("bgm_login");
  EXPECT_EQ(assets_->releases["bgm_login"], 1);
}

// Guards against restarting (or re-fading) music that already plays, and against music that outlives
// its bundle or keeps it after stopping.
TEST_F(AudioManagerTest, SameMusicPlaysOnAndStoppingReleasesItsBundle) {
  InitWithVolumes();
  AudioSource* music = StartMusic(kMusic, "bgm_login");
  mgr_->SetBgmVolume(0.6f);
  double at = music->Time();
  EXPECT_EQ(mgr_->Play(SoundType::BGM, kMusic), nullptr);
  EXPECT_TRUE(assets_->pending.empty());
  EXPECT_FLOAT_EQ(music->Volume(), 0.6f);
  EXPECT_DOUBLE_EQ(music->Time(), at);
  EXPECT_EQ(mgr_->ActiveCount(), 1u);

  mgr_->StopBGM();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(mgr_->CurrentBGM(), nullptr);
  EXPECT_EQ(assets_->releases["bgm_login"], 1);
  mgr_->StopBGM();
  EXPECT_EQ(assets_->releases["bgm_login"], 1);
}

// Guards against master volumes that miss what plays, or reach the music through the effects' setter.
TEST_F(AudioManagerTest, VolumesApplyToWhatPlays) {
  ASSERT_TRUE(mgr_->Init());
  AudioSource* click = mgr_->Play(SoundType::SE, kClick);
  ASSERT_NE(click, nullptr);
  EXPECT_FLOAT_EQ(click->Volume(), 0);  // every master volume starts at 0
  mgr_->SetBgmVolume(1);
  AudioSource* music = StartMusic(kMusicNoFade, "bgm_quiet");
  AudioSource* loop = mgr_->Play(SoundType::SE, kLooping);
  mgr_->SetSEVolume(0.5f);
  EXPECT_FLOAT_EQ(loop->Volume(), 0.5f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
  AudioSource* again = mgr_->Play(SoundType::SE, kClick);
  EXPECT_FLOAT_EQ(again->Volume(), 0.4f);

  mgr_->SetSkillVolume(0.5f);
  AudioSource* skill = mgr_->Play(SoundType::Skill, ToneClip("skill", 0.5), {1, 2, 3}, true, nullptr);
  ASSERT_NE(skill, nullptr);
  EXPECT_FLOAT_EQ(skill->Volume(), 0.25f);
  EXPECT_TRUE(skill->Loop());
  EXPECT_EQ(skill->SpatialBlend(), 0);
  EXPECT_EQ(skill->GetTransform().Position(), engine::Vector3(1, 2, 3));
  mgr_->SetSkillVolume(1);
  EXPECT_FLOAT_EQ(skill->Volume(), 0.25f);
  mgr_->SetSEVolume(1);
  EXPECT_FLOAT_EQ(skill->Volume(), 0.5f);

  mgr_->SetBgmVolume(0.4f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.2f);

  // The clip overload plays the given clip for the other kinds too, and never as the music.
  for (SoundType type : {SoundType::SE, SoundType::BGM}) {
    AudioSource* given = mgr_->Play(type, ToneClip("given", 0.5), {}, false, nullptr);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(ClipName(given), "given");
    EXPECT_FLOAT_EQ(given->Volume(), 1);
    EXPECT_EQ(mgr_->CurrentBGM(), music);
  }
  EXPECT_TRUE(assets_->pending.empty());
}

// Guards against positioned effects that stay 2D, or 2D ones that keep an earlier sound's 3D settings.
TEST_F(AudioManagerTest, PositionedEffects) {
  InitWithVolumes();
  AudioSource* s = mgr_->Play(SoundType::SE, kLooping, {5, 0, 5}, 20);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetTransform().Position(), engine::Vector3(5, 0, 5));
  EXPECT_EQ(s->SpatialBlend(), 1);
  EXPECT_EQ(s->MinDistance(), 0);
  EXPECT_EQ(s->MaxDistance(), 20);
  EXPECT_EQ(s->RolloffMode(), engine::AudioRolloffMode::Linear);
  mgr_->Stop(s);

  AudioSource* flat = mgr_->Play(SoundType::SE, kLooping, {5, 0, 5}, 0);
  ASSERT_EQ(flat, s);
  EXPECT_EQ(flat->SpatialBlend(), 0);
  EXPECT_EQ(flat->MinDistance(), 1);
  EXPECT_EQ(flat->MaxDistance(), 500);
  EXPECT_EQ(flat->RolloffMode(), engine::AudioRolloffMode::Logarithmic);
}

// Guards against a second listener hearing along after a scene loads, and the listener modes mixing up.
TEST_F(AudioManagerTest, OnlyTheManagersListenerStaysOn) {
  E().DontDestroyOnLoad(&mgr_->GetGameObject());
  ASSERT_TRUE(mgr_->Init());
  engine::AudioListener* own = AudioManager::Listener();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetGameObject().Name(), "AudioListener");
  E().RegisterScene("Town", [](engine::Engine& e, engine::Scene&) {
    engine::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::AudioListener>();
    e.CreateObject("npc", e.CreateObject("props"))->AddComponent<engine::AudioListener>();
  });
  E().LoadScene("Town");
  Step();
  Step();
  for (engine::AudioListener* l : E().FindObjectsOfType<engine::AudioListener>(true))
    EXPECT_EQ(l->Enabled(), l == own) << l->GetGameObject().Path();

  AudioManager::SetAudioListenerPosCameraModule({1, 0, 0});
  AudioManager::SetAudioListenerPos({2, 0, 0});
  EXPECT_EQ(own->GetTransform().Position(), engine::Vector3(1, 0, 0));
  AudioManager::CameraModuleMode = false;
  AudioManager::SetAudioListenerPosCameraModule({3, 0, 0});
  AudioManager::SetAudioListenerPos({4, 0, 0});
  EXPECT_EQ(own->GetTransform().Position(), engine::Vector3(4, 0, 0));
  AudioManager::CameraModuleMode = true;
}

// Guards against Clear leaving sounds or cached clips behind, and Init not reading the config anew.
TEST_F(AudioManagerTest, ClearStopsEverythingAndInitReadsAgain) {
  InitWithVolumes();
  StartMusic(kMusic, "bgm_login");
  AudioSource* loop = mgr_->Play(SoundType::SE, kLooping);
  mgr_->Play(SoundType::BGM, kMusicB);
  mgr_->Clear();
  EXPECT_FALSE(mgr_->IsInited());
  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_EQ(mgr_->ActiveCount(), 0u);
  EXPECT_EQ(mgr_->CurrentBGM(), nullptr);
  EXPECT_EQ(mgr_->Play(SoundType::SE, kLooping), nullptr);
  assets_->Finish("bgm_town");
  EXPECT_EQ(mgr_->ActiveCount(), 0u);
  EXPECT_EQ(assets_->releases["bgm_town"], 1);

  ConfigSource::SetLoaders(ConfigSource::FromMemory({{"ui/AudioConfig", R"({"id": [9], "content": [[]]})"}}), nullptr);
  ASSERT_TRUE(mgr_->Init());
  EXPECT_EQ(mgr_->Play(SoundType::SE, kLooping), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "Can't play audio for id=204"), 1);
  EXPECT_FLOAT_EQ(mgr_->GetSEVolume(), 1);  // volumes survive Clear
  EXPECT_EQ(mgr_->GetGameObject().ChildCount(), 2u);
}

// Guards against a broken config half-initialising the manager.
TEST_F(AudioManagerTest, UnreadableConfigFailsInit) {
  const char* tables[] = {"not json", R"({"id": [1], "content": ["oops"]})", R"({"id": [1], "content": [7]})"};
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    ConfigSource::SetLoaders(ConfigSource::FromMemory({{"ui/AudioConfig", table}}), nullptr);
    EXPECT_FALSE(mgr_->Init());
    EXPECT_FALSE(mgr_->IsInited());
  }
  ConfigSource::SetLoaders(ConfigSource::FromMemory({}), nullptr);
  EXPECT_FALSE(mgr_->Init());
  EXPECT_EQ(log_.Count(LogLevel::Error, "[AudioManager.Init]"), 4);
  EXPECT_EQ(mgr_->GetGameObject().ChildCount(), 0u);
}

// Guards against voices indexed under the wrong slot: names compared in lower case, the base name from
// the first clip (even one without the prefix, which is itself never indexed), a repeated slot reported.
TEST_F(AudioManagerTest, VoicesAreIndexedByName) {
  struct Case {
    std::vector<const char*> clips;
    std::map<VoiceType, const char*> slots;
    int warnings;
  } cases[] = {
      {{"Vo_Pet12_Die", "vo_pet12_skill_01"},
       {{VoiceType::Die, "Vo_Pet12_Die"}, {VoiceType::Skill1, "vo_pet12_skill_01"}},
       0},
      {{"pet3_idle_01", "vo_pet3_idle_01", "vo_other_die"}, {{VoiceType::Idle1, "vo_pet3_idle_01"}}, 0},
      {{"vo_a_die", "VO_A_DIE", "vo_a_skill_10"},
       {{VoiceType::Die, "vo_a_die"}, {VoiceType::Skill10, "vo_a_skill_10"}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clips.front());
    log_.Clear();
    auto* ctrl = E().CreateObject("model")->AddComponent<AudioCtrl>();
    ctrl->Clips.push_back(nullptr);
    for (const char* name : c.clips) ctrl->Clips.push_back(Silence(name, 0.1));
    ctrl->InitAudio();
    for (int v = 1; v <= 15; ++v) {
      auto voice = static_cast<VoiceType>(v);
      auto clip = ctrl->GetClip(voice, true);
      auto expected = c.slots.find(voice);
      EXPECT_EQ(clip ? clip->Name() : "", expected == c.slots.end() ? "" : expected->second) << VoiceTypeName(voice);
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning), c.warnings);
  }
}

// Guards against voices that play outside the manager's skill volume, or miss silently.
TEST_F(AudioManagerTest, VoicesPlayAsSkillSounds) {
  InitWithVolumes(1, 0.5f);
  AppFacade::Instance().AddManager<AudioManager>(ManagerName::AudioMgr);
  mgr_->SetSkillVolume(0.8f);
  auto* ctrl = E().CreateObject("model")->AddComponent<AudioCtrl>();
  ctrl->Clips = {ToneClip("vo_pet1_die", 0.5)};
  ctrl->InitAudio();
  AudioSource* s = ctrl->Play(VoiceType::Die);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(mgr_->Info(s)->Type, SoundType::Skill);
  EXPECT_FLOAT_EQ(s->Volume(), 0.4f);
  EXPECT_TRUE(s->IsPlaying());

  EXPECT_EQ(ctrl->Play(VoiceType::None), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
  EXPECT_EQ(ctrl->Play(VoiceType::Skill3), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "找不到声音内容：Skill3"), 1);
  EXPECT_EQ(ctrl->Play(VoiceType::Skill3, {}, false, nullptr, true), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
}

// Guards against click sounds missing on buttons or on a toggle's way back off.
TEST_F(AudioManagerTest, PlaySoundIdGivesControlsTheirClick) {
  InitWithVolumes();
  AppFacade::Instance().AddManager<AudioManager>(ManagerName::AudioMgr);
  engine::GameObject* buttonObject = E().CreateObject("ok");
  auto* button = buttonObject->AddComponent<engine::Button>();
  buttonObject->AddComponent<PlaySoundID>();
  engine::GameObject* toggleObject = E().CreateObject("tab");
  auto* toggle = toggleObject->AddComponent<engine::Toggle>();
  toggleObject->AddComponent<PlaySoundID>()->soundID = kLooping;
  E().CreateObject("plain")->AddComponent<PlaySoundID>();
  Step();

  button->onClick.Invoke();
  ASSERT_EQ(mgr_->ActiveCount(), 1u);
  toggle->SetIsOn(true);
  toggle->SetIsOn(false);
  EXPECT_EQ(mgr_->ActiveCount(), 3u);
  std::multiset<int> ids;
  for (auto* s : E().FindObjectsOfType<AudioSource>())
    if (const auto* info = mgr_->Info(s)) ids.insert(info->Id);
  EXPECT_EQ(ids, (std::multiset<int>{kClick, kLooping, kLooping}));
}

}  // namespace

namespace {

// Guards against script members that miss or mistype what the manager does; driven by a Lua script.
TEST_F(AudioManagerTest, ScriptMembers) {
  engine::LuaState lua;
  lua.Start();
  BindAudio(lua.L());
  AppFacade::Instance().AddManager<AudioManager>(ManagerName::AudioMgr);
  lua.DoString(R"(
    mgr = Lumbra.LuaHelper.GetAudioManager()
    assert(mgr:Init())
    assert(mgr.BgmVolume == 0 and mgr.SEVolume == 0)
    mgr:SetSEVolume(0.5)
    mgr:SetBgmVolume(1)
    mgr.SkillVolume = 0.25
    assert(mgr.SkillVolume == 0.25)
    local click = mgr:Play(SoundType.SE, 201)
    assert(click.isPlaying and math.abs(click.volume - 0.4) < 1e-6)
    loop = mgr:Play(SoundType.SE, 204)
    assert(loop.loop)
    mgr:Stop(click)
    assert(not click.isPlaying)
    mgr:Stop(nil)
    assert(mgr:Play(SoundType.SE, 77) == nil)
    music = mgr:Play(SoundType.BGM, 6)
    done = 0
    mgr:FadeBGMTo(0.5, false, function() done = done + 1 end)
    assert(done == 1)
    AudioManager.CameraModuleMode = false
    voices = VoiceType.Skill10 + VoiceType.EvoAfter + SoundType.Skill
  )",
               "audio");
  EXPECT_FALSE(AudioManager::CameraModuleMode);
  AudioManager::CameraModuleMode = true;
  assets_->Finish("bgm_login");
  Steps(61);
  lua.DoString(R"(
    assert(music.isPlaying and music.volume == 1)
    mgr:StopBGM()
    assert(not music.isPlaying)
    mgr:Clear()
    assert(not loop.isPlaying)
    assert(mgr:Play(SoundType.SE, 201) == nil)
  )",
               "audio");
  lua_getglobal(lua.L(), "voices");
  EXPECT_EQ(lua_tonumber(lua.L(), -1), 15 + 5 + 2);
  lua_pop(lua.L(), 1);
}

}  // namespace
