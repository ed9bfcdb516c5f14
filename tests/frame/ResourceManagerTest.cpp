#include "engine/assets/Resources.h"
#include "engine/storage/Files.h"
#include "frame/BundleLoader.h"
#include "frame/PoolCtrl.h"
#include "frame/PoolModule.h"
#include "frame/ResourceManager.h"
#include "frame/ModuleName.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/QueuedBundles.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

using engine::GameObject;

using testing_support::QueuedBundles;

class ResourceManagerTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<QueuedBundles>();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    StartFrame();
    for (const char* name : {"X", "A", "B", "UI_Bag_Panel", "hero"}) bundles_->AddTemplate(name);
  }
  void TearDown() override { BundleLoader::Install(nullptr); }
  GameBase::PoolModule& Pools() { return gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool); }

  QueuedBundles* bundles_ = nullptr;
};

// Several loads of one name share one bundle reference; the last release gives it back once.
TEST_F(ResourceManagerTest, PreloadCountsShareOneReference) {
  int answers = 0;
  EXPECT_EQ(ResourceManager::LoadPrefabAsync("X", [&](engine::Object* o) { answers += o != nullptr; }), 1);
  EXPECT_EQ(ResourceManager::LoadPrefabAsync("X", [&](engine::Object* o) { answers += o != nullptr; }), 2);
  bundles_->AnswerAll();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(bundles_->roots["X"], 1);  // one hold for the name, however many loads
  ResourceManager::ReleaseResource("X");
  EXPECT_EQ(ResourceManager::PreloadDict().at("X").count, 1);
  EXPECT_EQ(bundles_->roots["X"], 1);
  ResourceManager::ReleaseResource("X");
  EXPECT_EQ(ResourceManager::PreloadDict().count("X"), 0u);
  EXPECT_EQ(bundles_->roots["X"], 0);
  ResourceManager::ReleaseResource("X");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[ReleaseResource]not preload this assetbundle:X"), 1);
}

TEST_F(ResourceManagerTest, PanelsAreNotCounted) {
  ResourceManager::LoadPrefabAsync("UI_Bag_Panel", nullptr);
  EXPECT_TRUE(ResourceManager::PreloadDict().empty());
  ResourceManager::ReleaseResource("UI_Bag_Panel");
  EXPECT_THAT(bundles_->released, testing::ElementsAre("UI_Bag_Panel"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// A cancelled counted load gives its preload reference back exactly once when its answer arrives.
TEST_F(ResourceManagerTest, CancelledLoadGivesItsReferenceBackOnce) {
  bool called = false;
  int id = ResourceManager::LoadPrefabAsync("X", [&](engine::Object*) { called = true; });
  ResourceManager::CloseCallBack(id);
  ResourceManager::CloseCallBack(id);  // closing twice changes nothing
  EXPECT_TRUE(bundles_->released.empty());
  bundles_->AnswerAll();
  EXPECT_FALSE(called);
  EXPECT_EQ(ResourceManager::PreloadDict().count("X"), 0u);
  EXPECT_EQ(bundles_->roots["X"], 0);

  // With another user of the name, the bundle stays until that user releases too.
  ResourceManager::LoadPrefabAsync("X", nullptr);
  int second = ResourceManager::LoadPrefabAsync("X", nullptr);
  ResourceManager::CloseCallBack(second);
  bundles_->AnswerAll();
  EXPECT_EQ(ResourceManager::PreloadDict().at("X").count, 1);
  EXPECT_EQ(bundles_->roots["X"], 1);
  ResourceManager::ReleaseResource("X");
  EXPECT_EQ(bundles_->roots["X"], 0);
  // A closed uncounted request (a panel) gives the bundle's default reference back when answered.
  int panel = ResourceManager::LoadPrefabAsync("UI_Bag_Panel", nullptr);
  ResourceManager::CloseCallBack(panel);
  bundles_->AnswerAll();
  EXPECT_EQ(bundles_->roots["UI_Bag_Panel"], 0);
}

// However loads of one name are cancelled, released and answered, the name holds its bundle once while it
// is counted, and the last release leaves no hold and spends no other holder's count. A bundle that loads
// without the template (a scene bundle never has one) is held all the same until the last release; a
// bundle that cannot be loaded holds nothing and nothing is given back for it. Steps: L load, C<n> close
// the n-th load, R release, A answer every waiting load, =<n> the loader holds the bundle n times now.
TEST_F(ResourceManagerTest, CountedLoadsLeaveNoHoldBehind) {
  bundles_->withoutTemplate.insert("Empty");
  struct Case {
    const char* name;
    const char* steps;
    const char* why;
  } cases[] = {
      {"X", "L C0 R A", "closed and released while the bundle loads"},
      {"X", "L L C0 R A R", "a cancelled arrival beside another holder"},
      {"X", "L L A C0 R R", "closed after its answer"},
      {"X", "L R A", "released before its answer"},
      {"X", "L A =1 L A =1 R =1 R =0", "a template's bundle, counted twice"},
      {"Empty", "L L A =1 R =1 R =0", "a bundle without the template, counted twice"},
      {"Empty", "L A =1 L A =1 R =1 R =0", "a bundle without the template, loaded again while held"},
      {"Empty", "L C0 R A =0", "a bundle without the template, cancelled"},
      {"Empty", "L L C1 A =1 R =0", "a bundle without the template, one of two cancelled"},
      {"Missing", "L A =0 L A =0 R =0 R =0", "a bundle that cannot be loaded"},
  };
  for (const Case& c : cases) {
    log_.Clear();
    bundles_->roots.clear();
    std::vector<int> ids;
    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
      if (step == "L") ids.push_back(ResourceManager::LoadPrefabAsync(c.name, nullptr));
      if (step[0] == 'C') ResourceManager::CloseCallBack(ids.at(std::stoul(step.substr(1))));
      if (step == "R") ResourceManager::ReleaseResource(c.name);
      if (step == "A") bundles_->AnswerAll();
      if (step[0] == '=') {
        EXPECT_EQ(bundles_->roots[c.name], std::stoi(step.substr(1))) << c.why << ", at " << step;
      }
    }
    EXPECT_EQ(bundles_->roots[c.name], 0) << c.why;
    EXPECT_EQ(ResourceManager::PreloadDict().count(c.name), 0u) << c.why;
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << c.why;
  }
}

TEST_F(ResourceManagerTest, PooledLoadAndItsRelease) {
  GameBase::GameObjectPool* pool = nullptr;
  ResourceManager::LoadPrefabAsyncAndCreatePool(
      "A", [&](engine::Object* o) { pool = dynamic_cast<GameBase::GameObjectPool*>(o); });
  bundles_->AnswerAll();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetAllCount(), 1);
  EXPECT_TRUE(Pools().CheckPoolExist("A"));
  ResourceManager::ReleaseResource("A");
  EXPECT_FALSE(Pools().CheckPoolExist("A"));
  EXPECT_THAT(bundles_->released, testing::ElementsAre("A _Pool", "A"));
  EXPECT_EQ(bundles_->roots["A"], 0);
}

TEST_F(ResourceManagerTest, ClearPoolByListReleasesOnlyPooledNames) {
  ResourceManager::LoadPrefabAsyncAndCreatePool("A", nullptr);
  ResourceManager::LoadPrefabAsync("B", nullptr);
  bundles_->AnswerAll();
  ResourceManager::GetInst()->ClearPoolByList({"A", "B"});
  EXPECT_EQ(ResourceManager::PreloadDict().count("A"), 0u);
  EXPECT_EQ(ResourceManager::PreloadDict().count("B"), 1u);
}

TEST_F(ResourceManagerTest, RequestIdsRestartAfterReset) {
  ResourceManager::LoadPrefabAsync("X", nullptr);
  ResourceManager::Reset();
  EXPECT_EQ(ResourceManager::LoadPrefabAsync("X", nullptr), 1);
}

struct Actors : testing_support::RecordingNeighbours {
  struct Actor : GameBase::PoolCtrl {
    int formation = 0, force = 0;
  };
  GameBase::PoolCtrl* AttachActor(GameObject* instance, int formation, int force,
                                  std::function<bool(GameObject*)> release) override {
    auto* actor = instance->AddComponent<Actor>();
    actor->SetReleaseFunc(std::move(release));
    actor->Initialize(false);
    actor->formation = formation;
    actor->force = force;
    return actor;
  }
};

TEST_F(ResourceManagerTest, AsyncActorSpawns) {
  UseNeighbours(std::make_unique<Actors>());
  Actors::Actor* actor = nullptr;
  int calls = 0;
  ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(3, 2, 1, 0, 5, 1, 0, "hero", 150, [&](engine::Object* o) {
    ++calls;
    actor = dynamic_cast<Actors::Actor*>(o);
  });
  bundles_->AnswerAll();
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->formation, 3);
  EXPECT_EQ(actor->GetTransform().LocalScale().x, 1.5f);
  EXPECT_EQ(actor->GetTransform().Position(), engine::Vector3(1, 0, 5));
  actor->Release();
  EXPECT_EQ(Pools().GetPool("hero")->GetAvailableCount(), 1);

  // A template that fails to load still answers, with nothing.
  ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(0, 0, 0, 0, 0, 0, 1, "ghost", 100, [&](engine::Object* o) {
    ++calls;
    EXPECT_EQ(o, nullptr);
  });
  bundles_->AnswerAll();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "CreateActor:kPool == null"), 1);
}

TEST_F(ResourceManagerTest, SyncActorSpawnWithoutAPool) {
  UseNeighbours(std::make_unique<Actors>());
  EXPECT_NE(ResourceManager::LoadPrefabSyncAndCreateActorCtrl(0, 0, 0, 0, 0, 0, 1, "hero", 100), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[LoadPrefabSyncAndCreateActorCtrl]pool not exist:hero"), 1);
  EXPECT_EQ(ResourceManager::LoadPrefabSyncAndCreateActorCtrl(0, 0, 0, 0, 0, 0, 1, "ghost", 100), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "CreateActor:kPool == null"), 1);
}

// A second base load while one runs is dropped; the first callback runs once the bundles are ready.
TEST_F(ResourceManagerTest, BaseLoadRunsOnce) {
  struct Slow : testing_support::RecordingNeighbours {
    std::function<void()> done;
    void StartBaseLoad(std::function<void()> d) override { done = std::move(d); }
    void LoadUIConfig() override { calls.push_back("LoadUIConfig"); }
  };
  auto owned = std::make_unique<Slow>();
  Slow* slow = owned.get();
  UseNeighbours(std::move(owned));
  ResourceManager* rm = ResourceManager::GetInst();
  EXPECT_EQ(rm, ResourceManager::GetInst());
  EXPECT_EQ(rm->GetGameObject().Name(), "_ResourceManager");
  int first = 0, second = 0;
  rm->LoadResource([&] {
    ++first;
    EXPECT_EQ(slow->Count("LoadUIConfig"), 1);  // the UI tables are read before the callback runs
  });
  rm->LoadResource([&] { ++second; });
  EXPECT_TRUE(rm->ResourceLoading());
  slow->done();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(rm->ResourceLoadOk());
  rm->LoadResource([&] { ++second; });
  EXPECT_EQ(second, 1);
}

TEST_F(ResourceManagerTest, ConfigReads) {
  bundles_->configs["ui/AudioConfig.json"] = "{\"id\":[1]}";
  EXPECT_EQ(ResourceManager::LoadMultiVersionConfig("ui/AudioConfig"), "{\"id\":[1]}");
  EXPECT_EQ(ResourceManager::LoadConfig("ui/AudioConfig"), "{\"id\":[1]}");
  EXPECT_EQ(ResourceManager::GetConfigFileMD5("ui/AudioConfig").size(), 32u);
  EXPECT_FALSE(ResourceManager::LoadMultiLngConfig("nope"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  EXPECT_FALSE(ResourceManager::LoadMultiVersionConfig("nope"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "LoadMultiVersionConfigBytes找不到配置：nope"), 1);
}

// The built-in version text is read once, trimmed; its fourth part is the last version.
TEST_F(ResourceManagerTest, BundleVersionText) {
  testing_support::TempDir dir;
  ASSERT_TRUE(engine::Files::WriteText(dir.File("BundleVer.txt"), "1.2.3.45\n"));
  engine::Resources::SetRoot(dir.Path());
  EXPECT_EQ(ResourceManager::GetResourceSaveVersion(), "1.2.3.45");
  EXPECT_EQ(ResourceManager::GetResourceSaveLastVersion(), "45");
  engine::Resources::SetRoot("");
}

}  // namespace
