/*
 * Exercises the object pools: PoolModule finds or creates a pool by name, the pool clones a
 * template or reuses a queued instance, and PoolCtrl on an instance returns it at once or after a
 * delay. FakeBundles supplies templates when a pool is requested without one, and logs loads and
 * releases in order so that reference handling can be compared as one list. The fixture installs
 * it before a test body runs and removes it afterwards. The last test covers FifoQueue on its own,
 * without the fixture.
 */
#include "frame/BundleLoader.h"
#include "frame/PoolCtrl.h"
#include "frame/PoolModule.h"
#include "tests/support/FrameFixture.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

namespace {

using engine::GameObject;
using engine::Vector3;
using GameBase::GameObjectPool;
using GameBase::PoolCtrl;
using GameBase::PoolModule;

// Hands out bundle templates by name and records every reference taken and given back.
class FakeBundles : public BundleLoader {
 public:
  std::map<std::string, std::shared_ptr<engine::GameObjectTemplate>> templates;
  std::vector<std::string> calls;
  engine::GameObjectTemplate* LoadPrefabSync(const std::string& name, const std::string& key) override {
    // Logged before the lookup, so a load that finds nothing still appears in the list.
    calls.push_back("load " + name + " " + key);
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
  }
  void ReleaseResource(const std::string& name, const std::string& key) override {
    calls.push_back("release " + name + " " + key);
  }
};

// The nested object named "child" is there for the recursive activation test, which switches it
// off separately from its parent.
std::shared_ptr<engine::GameObjectTemplate> MakeTemplate(const std::string& name) {
  return std::make_shared<engine::GameObjectTemplate>(
      name, nlohmann::json{{"name", name}, {"children", nlohmann::json::array({{{"name", "child"}}})}});
}

class PoolTest : public testing_support::FrameFixture {
 protected:
  PoolTest() {
    auto owned = std::make_unique<FakeBundles>();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    parent_ = E().CreateObject("Parent");
    prefab_ = MakeTemplate("Effect");
  }
  // This body runs before the members are destroyed, so module_ and its pools go away after the
  // loader was removed. prefab_ is declared last and therefore let go before module_.
  ~PoolTest() override { BundleLoader::Install(nullptr); }

  FakeBundles* bundles_;
  PoolModule module_;
  GameObject* parent_;
  std::shared_ptr<engine::GameObjectTemplate> prefab_;
};

TEST_F(PoolTest, PoolsAreSharedByName) {
  int inits = 0;
  auto a = module_.CreatePool("fx", prefab_.get(), 4, false, parent_, [&](GameObject*) { ++inits; });
  // The name already exists, so the null template, the size 9 and the missing callback are ignored
  // and the first pool comes back. RefCount stays 1: asking again does not raise it.
  auto b = module_.CreatePool("fx", nullptr, 9, false, nullptr, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->RefCount, 1);
  EXPECT_EQ(inits, 4);
  EXPECT_EQ(a->GetAvailableCount(), 4);
  for (auto& ref : a->GetAllObjects()) {
    EXPECT_FALSE(ref->ActiveSelf());
    EXPECT_EQ(ref->Parent(), parent_);
  }
  std::vector<GameObject*> spawned;
  for (int i = 0; i < 4; ++i) spawned.push_back(a->Spawn(Vector3(0.f), engine::math::Identity()));
  EXPECT_EQ(a->GetAllCount(), 4);  // four spawns cloned nothing
  // The queue is empty after four spawns, so this one has to clone. The init callback runs for
  // that clone too, taking inits from 4 to 5.
  a->Spawn(Vector3(0.f), engine::math::Identity());
  EXPECT_EQ(a->GetAllCount(), 5);
  EXPECT_EQ(inits, 5);
  EXPECT_EQ(a->GetActiveCount(), 5);
}

// The free queue is first in, first out, and a reused instance keeps its user's changes but its pose.
TEST_F(PoolTest, SpawnOrderAndReuse) {
  auto pool = module_.CreatePool("fx", prefab_.get(), 0, false, parent_, nullptr);
  GameObject* first = pool->Spawn({1, 2, 3}, engine::math::Identity());
  GameObject* second = pool->Spawn({1, 2, 3}, engine::math::Identity());
  first->SetTag("changed");
  EXPECT_TRUE(pool->UnSpawn(first));
  EXPECT_TRUE(pool->UnSpawn(second));
  // A second return of the same instance must be refused; queued twice, it would later be handed
  // to two users at once.
  EXPECT_FALSE(pool->UnSpawn(first));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Object has UnSpawn!Effect"), 1);
  EXPECT_EQ(pool->GetAvailableCount(), 2);
  EXPECT_FALSE(pool->UnSpawn(nullptr));  // nothing to give back; the queue is unchanged
  EXPECT_EQ(pool->GetAvailableCount(), 2);
  // first was returned before second, so it comes out first. Its tag survives from the earlier
  // use, while the position (1, 2, 3) is overwritten by the one given here.
  GameObject* again = pool->Spawn({5, 0, 0}, engine::math::Identity());
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->Tag(), "changed");
  EXPECT_EQ(again->GetTransform().Position(), Vector3(5, 0, 0));
  EXPECT_TRUE(again->ActiveSelf());
}

TEST_F(PoolTest, RecursiveActivation) {
  for (bool recursive : {true, false}) {
    // A new module per round is needed because pools are shared by name: the second round would
    // otherwise get the first pool, with its recursive flag still true.
    PoolModule module;
    auto pool = module.CreatePool("fx", prefab_.get(), 1, recursive, parent_, nullptr);
    GameObject* o = pool->Spawn(Vector3(0.f), engine::math::Identity());
    o->FindChild("child")->SetActive(false);
    pool->UnSpawn(o);
    // The pool has a single instance, so this spawn brings back o. With recursion the child its
    // user switched off is active again; without it the child stays off.
    pool->Spawn(Vector3(0.f), engine::math::Identity());
    EXPECT_EQ(o->FindChild("child")->ActiveSelf(), recursive);
  }
}

TEST_F(PoolTest, UnSpawnAllSkipsInstancesTheirUserDeactivated) {
  auto pool = module_.CreatePool("fx", prefab_.get(), 0, false, parent_, nullptr);
  GameObject* a = pool->Spawn(Vector3(0.f), engine::math::Identity());
  GameObject* b = pool->Spawn(Vector3(0.f), engine::math::Identity());
  // Switched off by its user, b is passed over by UnSpawnAll and does not enter the queue. It
  // still counts as active, because that number means handed out, not visible: of two instances
  // one is available and one active.
  b->SetActive(false);
  pool->UnSpawnAll();
  EXPECT_EQ(pool->GetAvailableCount(), 1);
  EXPECT_EQ(pool->GetActiveCount(), 1);
  EXPECT_FALSE(a->ActiveSelf());
  pool->ClearAll(true);
  EXPECT_EQ(pool->GetAllCount(), 0);
  EXPECT_NE(pool->Spawn(Vector3(0.f), engine::math::Identity()), nullptr);  // clones afresh
}

// A pool made from its bundle holds "_Pool" until cleared, and gives it back exactly once.
TEST_F(PoolTest, BundleTemplatesAndTheirReference) {
  bundles_->templates["hero"] = MakeTemplate("hero");
  auto pool = module_.CreatePool("hero", nullptr, 0, false, parent_, nullptr);
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->IsCreateFromAB);
  // A failed load creates no pool and takes no reference, so the list below has no release for
  // this name.
  EXPECT_EQ(module_.CreatePool("missing", nullptr, 0, false, parent_, nullptr), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "ResourceManager.Load:null == kPrefab : missing"), 1);

  // The template died (its bundle was unloaded): re-reading it takes no second reference.
  bundles_->templates["hero"] = MakeTemplate("hero");
  // Stands for a template that has died. The next CreatePool finds the pool by name and reads the
  // template again, this time without the "_Pool" key, so the single release under "_Pool" matches
  // the first load.
  pool->SetPrefab(nullptr);
  module_.CreatePool("hero", nullptr, 0, false, parent_, nullptr);
  EXPECT_NE(pool->Prefab(), nullptr);
  module_.Clear(true, "hero");
  EXPECT_THAT(bundles_->calls,
              testing::ElementsAre("load hero _Pool", "load missing _Pool", "load hero ", "release hero _Pool"));
  EXPECT_FALSE(module_.CheckPoolExist("hero"));
}

TEST_F(PoolTest, CreateObjectGivesAReadyPoolCtrl) {
  // With a null parent the instance ends up under PoolRoot.
  GameObject* o = module_.CreateObject("fx", prefab_.get(), false, {1, 0, 0}, engine::math::Identity(), nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Parent()->Name(), "PoolRoot");
  auto* ctrl = o->GetComponent<PoolCtrl>();
  ASSERT_NE(ctrl, nullptr);
  EXPECT_TRUE(ctrl->IsInitialized());
  ctrl->Release();
  EXPECT_EQ(module_.GetPool("fx")->GetAvailableCount(), 1);
  // The controller has already given its instance back, so the second call is refused with an
  // error. The message carries the instance's name, Effect, not the pool's name, fx.
  ctrl->Release();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Release error!Effect"), 1);
}

// Refusals name what was refused: a pool without a template, an object without a pool, a spawn whose
// template is gone.
TEST_F(PoolTest, RefusalsAreLoggedWithTheirNames) {
  module_.CreateGameObjectPool("none", nullptr, 0, false, parent_, nullptr, false);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "CreateGameObjectPool[none]: null == _kPrefab"), 1);
  EXPECT_FALSE(module_.CheckPoolExist("none"));
  EXPECT_EQ(module_.CreateObject("missing", nullptr, false, Vector3(0.f), engine::math::Identity(), nullptr), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "CreatePool null : missing"), 1);
  auto pool = module_.CreatePool("fx", prefab_.get(), 0, false, parent_, nullptr);
  // With neither a queued instance nor a template to clone, Spawn has to return null. The logged
  // number is the length of the free queue.
  pool->SetPrefab(nullptr);
  EXPECT_EQ(pool->Spawn(Vector3(0.f), engine::math::Identity()), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Spawnnull == kObject AvailableObjects.Count:0"), 1);
}

struct TimedCase {
  const char* what;
  float seconds;
  bool allowPause;
  bool paused;
  int framesUntilReleased;  // -1: never within the test
};

TEST_F(PoolTest, TimedRelease) {
  // At 60 steps a second, 0.5 s is 30 frames. The two paused rows differ just in allowPause, which
  // decides whether a battle pause holds the countdown.
  const TimedCase cases[] = {
      {"0 releases now", 0, false, false, 0},
      {"0.5 s", 0.5f, false, false, 30},
      {"negative never", -1, false, false, -1},
      {"paused, pause allowed", 0.5f, true, true, -1},
      {"paused, pause not allowed", 0.5f, false, true, 30},
  };
  for (const TimedCase& c : cases) {
    struct Paused : testing_support::RecordingNeighbours {
      bool paused = false;
      bool IsBattlePaused() override { return paused; }
    };
    auto owned = std::make_unique<Paused>();
    // Set before the move, since UseNeighbours takes ownership of the object.
    owned->paused = c.paused;
    UseNeighbours(std::move(owned));
    PoolModule module;
    GameObject* o = module.CreateObject("fx", prefab_.get(), false, {3, 3, 3}, engine::math::Identity(), parent_);
    auto* ctrl = o->GetComponent<PoolCtrl>();
    // CreateObject has initialized the controller already; this call sets whether a pause counts,
    // and it has to come before Release starts the countdown.
    ctrl->Initialize(c.allowPause);
    // A scale other than 1 makes the reset on a timed release visible.
    o->GetTransform().SetLocalScale({2, 2, 2});
    ctrl->Release(c.seconds);
    int frames = 0;
    // The limit of 60 frames is one second, twice the longest delay, so rows that expect no
    // release still end the loop. A delay of 0 releases inside the call and leaves frames at 0.
    while (ctrl->IsInitialized() && frames < 60) {
      Step(1.0 / 60);
      ++frames;
    }
    if (c.framesUntilReleased < 0) {
      EXPECT_TRUE(ctrl->IsInitialized()) << c.what;
    } else {
      EXPECT_FALSE(ctrl->IsInitialized()) << c.what;
      EXPECT_NEAR(frames, c.framesUntilReleased, 1) << c.what;
      if (c.seconds > 0) {
        EXPECT_EQ(o->GetTransform().LocalScale(), Vector3(1.f)) << c.what;
      }
    }
  }
}

// Idle collection leaves GCAbove pools, walking in map order.
TEST_F(PoolTest, IdleCollection) {
  for (int i = 0; i < 7; ++i) module_.CreatePool("p" + std::to_string(i), prefab_.get(), 1, false, parent_, nullptr);
  // With the switch off, OnUpdate must leave the idle pools alone even after 60 seconds. GCNow
  // below collects regardless of the switch.
  module_.GCPoolActive = false;
  Steps(60, 1.0);
  module_.OnUpdate();
  EXPECT_EQ(module_.GetPools().size(), 7u);
  module_.GCNow();
  // Seven pools less the five kept means two are dropped, p0 and p1, which leaves p2 in front.
  ASSERT_EQ(module_.GetPools().size(), 5u);
  EXPECT_EQ(module_.GetPools().front().first, "p2");
}

TEST_F(PoolTest, CreateCallbacksWaitForTheirPool) {
  std::vector<std::string> got;
  // The result tells whether this is the first callback waiting for the name; a later one returns
  // false but is queued as well.
  EXPECT_TRUE(module_.AddCreateCallback("fx", [&](GameObjectPool& p) { got.push_back("a " + p.Name()); }));
  EXPECT_FALSE(module_.AddCreateCallback("fx", [&](GameObjectPool& p) { got.push_back("b " + p.Name()); }));
  // Creation fails without a template, and the callbacks must stay queued for a later attempt.
  module_.CreateGameObjectPool("fx", nullptr, 0, false, parent_, nullptr, false);
  EXPECT_TRUE(got.empty());
  module_.CreateGameObjectPool("fx", prefab_.get(), 0, false, parent_, nullptr, false);
  EXPECT_EQ(got, (std::vector<std::string>{"a fx", "b fx"}));
  // Asking for the pool again does not repeat the callbacks, so the list stays at two.
  module_.CreateGameObjectPool("fx", prefab_.get(), 0, false, parent_, nullptr, false);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace

#include "frame/FifoQueue.h"

namespace {

// Growing while the ring has wrapped around must keep first-in first-out order.
TEST(FifoQueueTest, KeepsOrderAcrossWrapAndGrowth) {
  FifoQueue<int> q;
  // next is the value to push and expect the value that must come out. A round adds five and
  // removes three, so the queue grows by two while its front keeps moving: after 50 rounds 250
  // went in, 150 came out and 100 remain.
  int next = 0, expect = 0;
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 5; ++i) q.push_back(next++);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(q.front(), expect++);
      q.pop_front();
    }
  }
  EXPECT_TRUE(q.contains(expect));
  // 149 was popped last and must not be found, even if its old slot still holds the value.
  EXPECT_FALSE(q.contains(expect - 1));
  while (!q.empty()) {
    ASSERT_EQ(q.front(), expect++);
    q.pop_front();
  }
  EXPECT_EQ(expect, next);
}

}  // namespace
