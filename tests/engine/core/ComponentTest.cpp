#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;

std::vector<std::string> g_calls;

// Records every hook as "name.Hook".
class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  std::string id_;

 protected:
  void Awake() override { g_calls.push_back(id_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id_ + ".OnEnable"); }
  void OnDisable() override { g_calls.push_back(id_ + ".OnDisable"); }
  void Start() override { g_calls.push_back(id_ + ".Start"); }
  void Update() override { g_calls.push_back(id_ + ".Update"); }
  void LateUpdate() override { g_calls.push_back(id_ + ".LateUpdate"); }
  void OnDestroy() override { g_calls.push_back(id_ + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { g_calls.push_back(id_ + (p ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { g_calls.push_back(id_ + ".Quit"); }
};

class Thrower : public Component {
 protected:
  void Update() override { throw std::runtime_error("boom"); }
};

class ComponentTest : public testing_support::EngineFixture {
 protected:
  ComponentTest() { g_calls.clear(); }
};

// Guards against hooks running out of the documented order (creation during add, start before update).
TEST_F(ComponentTest, HooksRunInTheDocumentedOrder) {
  GameObject* o = E().CreateObject("o");
  o->AddComponent<Recorder>("a");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// A component added by another's Update must not run Update in the same pass, and starts next frame.
TEST_F(ComponentTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      GetGameObject().AddComponent<Recorder>("late");
    }
  };
  E().CreateObject("o")->AddComponent<Spawner>();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

// Inactive objects and disabled components get no per-frame hooks; Start waits until they are enabled.
TEST_F(ComponentTest, InactiveAndDisabledGetNoHooks) {
  GameObject* parent = E().CreateObject("p");
  GameObject* child = E().CreateObject("c", parent);
  auto* r = child->AddComponent<Recorder>("r");
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  g_calls.clear();
  Step();
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  r->SetEnabled(false);
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnEnable", "r.OnDisable"}));
  g_calls.clear();
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

// An exception escaping one hook must not stop the other components' hooks.
TEST_F(ComponentTest, ExceptionInHookIsLoggedAndOthersRun) {
  GameObject* o = E().CreateObject("o");
  o->AddComponent<Thrower>();
  o->AddComponent<Recorder>("after");
  Step();
  EXPECT_EQ(log_.Count(LogLevel::Error, "Thrower.Update on \"o\": boom"), 1);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "after.Update"), g_calls.end());
}

// Destroy is deferred to the end of the frame; afterwards every handle reads as empty.
TEST_F(ComponentTest, DestroyIsDeferredAndHandlesTurnEmpty) {
  struct SelfDestroyer : Component {
    void Update() override { GetEngine().Destroy(&GetGameObject()); }
  };
  GameObject* o = E().CreateObject("o");
  GameObject* child = E().CreateObject("child", o);
  auto* r = child->AddComponent<Recorder>("r");
  o->AddComponent<SelfDestroyer>();
  Ref<GameObject> ref(o);
  Ref<Recorder> rref(r);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rref);
  EXPECT_EQ(g_calls.back(), "r.OnDestroy");
  EXPECT_EQ(E().Find("o"), nullptr);
  EXPECT_EQ(E().ObjectCount(), 0u);
}

TEST_F(ComponentTest, DestroyImmediateRunsHooksAtOnce) {
  GameObject* o = E().CreateObject("o");
  auto* r = o->AddComponent<Recorder>("r");
  Ref<Recorder> ref(r);
  E().DestroyImmediate(r);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(g_calls.back(), "r.OnDestroy");
}

TEST_F(ComponentTest, HandlesCompareByTarget) {
  GameObject* a = E().CreateObject("a");
  Ref<GameObject> r1(a), r2(a), empty;
  EXPECT_TRUE(r1 == r2);
  E().DestroyImmediate(a);
  EXPECT_TRUE(r1 == empty);
  // A new object in the freed slot is not reachable through the old handle.
  GameObject* b = E().CreateObject("b");
  EXPECT_FALSE(r1);
  EXPECT_NE(r1.Get(), b);
}

TEST_F(ComponentTest, PauseAndQuitReachActiveComponents) {
  E().CreateObject("o")->AddComponent<Recorder>("r");
  g_calls.clear();
  E().SetPaused(true);
  E().SetPaused(false);
  E().Shutdown();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Pause", "r.Resume", "r.Quit", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(ComponentTest, GetComponentsAcrossTheHierarchy) {
  GameObject* root = E().CreateObject("root");
  GameObject* mid = E().CreateObject("mid", root);
  GameObject* leaf = E().CreateObject("leaf", mid);
  auto* r = leaf->AddComponent<Recorder>("r");
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
  EXPECT_EQ(mid->GetComponentInParent<Recorder>(), nullptr);
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
  EXPECT_EQ(E().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(E().FindObjectOfType<Recorder>(true), r);
}

}  // namespace

namespace {

// Records only its LateUpdate, so the engine finds it has no Update.
class LateOnly : public Component {
 protected:
  void LateUpdate() override { g_calls.push_back("late.LateUpdate"); }
};

}  // namespace

// The per-hook lists: a component re-enabled after others keeps its creation-order place, and one that has no
// Update still gets its LateUpdate after the engine has stopped visiting it for Update.
TEST_F(ComponentTest, PerHookListsKeepCreationOrder) {
  auto* a = E().CreateObject("a")->AddComponent<Recorder>("a");
  E().CreateObject("b")->AddComponent<Recorder>("b");
  E().CreateObject("l")->AddComponent<LateOnly>();
  Step();
  a->SetEnabled(false);
  Step();
  a->SetEnabled(true);
  g_calls.clear();
  Step();
  Step();
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "late.LateUpdate",
                                      "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "late.LateUpdate"}));
}

// Changes made during a pass take effect after it: an object activated by an earlier component's Update gets
// its Update from the next frame (its LateUpdate in this one), and one deactivated there gets none.
TEST_F(ComponentTest, EnablingDuringAPassTakesEffectAfterIt) {
  struct Switcher : Component {
    GameObject* on = nullptr;
    GameObject* off = nullptr;
    void Update() override {
      if (on) on->SetActive(true);
      if (off) off->SetActive(false);
      on = off = nullptr;
    }
  };
  auto* s = E().CreateObject("s")->AddComponent<Switcher>();
  GameObject* x = E().CreateObject("x");
  x->AddComponent<Recorder>("x");
  GameObject* y = E().CreateObject("y");
  y->AddComponent<Recorder>("y");
  Step();
  x->SetActive(false);
  Step();
  s->on = x;
  s->off = y;
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.OnEnable", "y.OnDisable", "x.LateUpdate"}));
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Update", "x.LateUpdate"}));
}

// Only enabled components wait for their Start, yet they start in creation order: one made on an inactive
// object and activated after a newer one was added still starts first.
TEST_F(ComponentTest, StartsRunInCreationOrder) {
  GameObject* a = E().CreateObject("a");
  a->SetActive(false);
  a->AddComponent<Recorder>("a");
  E().CreateObject("b")->AddComponent<Recorder>("b");
  a->SetActive(true);
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}
