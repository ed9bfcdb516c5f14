#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Scene;

class SceneTest : public testing_support::EngineFixture {};

TEST_F(SceneTest, FindByNameAndPath) {
  GameObject* a = E().CreateObject("a");
  GameObject* b = E().CreateObject("b", a);
  GameObject* c = E().CreateObject("c", b);
  EXPECT_EQ(E().Find("c"), c);
  EXPECT_EQ(E().Find("a/b/c"), c);
  EXPECT_EQ(E().Find("/a/b"), b);
  EXPECT_EQ(a->FindChild("b/c"), c);
  EXPECT_EQ(c->Path(), "a/b/c");
  b->SetActive(false);
  EXPECT_EQ(E().Find("c"), nullptr);
  EXPECT_EQ(E().Find("a/b/c"), nullptr);
  EXPECT_EQ(E().Find("a/b/c", true), c);
  EXPECT_EQ(a->FindChild("b/c"), c);  // relative lookups include inactive objects
  EXPECT_EQ(E().Find("a/x"), nullptr);
}

TEST_F(SceneTest, ReparentKeepsWorldPose) {
  GameObject* p = E().CreateObject("p");
  p->GetTransform().SetLocalPosition({10, 0, 0});
  p->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* o = E().CreateObject("o");
  o->GetTransform().SetLocalPosition({4, 0, 0});
  ASSERT_TRUE(o->SetParent(p));
  EXPECT_NEAR(o->GetTransform().Position().x, 4.f, 1e-5);
  EXPECT_NEAR(o->GetTransform().LocalPosition().x, -3.f, 1e-5);
  EXPECT_NEAR(o->GetTransform().LossyScale().x, 1.f, 1e-5);
  EXPECT_FALSE(p->SetParent(o));  // no loops
}

TEST_F(SceneTest, SiblingOrder) {
  GameObject* p = E().CreateObject("p");
  GameObject* a = E().CreateObject("a", p);
  GameObject* b = E().CreateObject("b", p);
  b->SetAsFirstSibling();
  EXPECT_EQ(p->GetChild(0), b);
  EXPECT_EQ(a->SiblingIndex(), 1);
  b->SetAsLastSibling();
  EXPECT_EQ(p->GetChild(1), b);
}

// A single load replaces the loaded scenes but keeps the objects marked to survive loads.
TEST_F(SceneTest, SingleLoadKeepsOnlyKeptObjects) {
  int loaded = 0;
  E().AddSceneLoadedHandler([&](Scene& s, LoadSceneMode) {
    ++loaded;
    EXPECT_EQ(s.Name(), "Town");
  });
  E().RegisterScene("Town", [](engine::Engine& e, Scene&) { e.CreateObject("house"); });
  GameObject* kept = E().CreateObject("kept");
  E().DontDestroyOnLoad(kept);
  E().CreateObject("dropped");
  ASSERT_TRUE(E().LoadScene("Town"));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(E().ActiveScene()->Name(), "Town");
  EXPECT_NE(E().Find("kept"), nullptr);
  EXPECT_NE(E().Find("house"), nullptr);
  EXPECT_EQ(E().Find("dropped"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadKeepsActiveScene) {
  E().RegisterScene("A", [](engine::Engine& e, Scene&) { e.CreateObject("a"); });
  E().RegisterScene("B", [](engine::Engine& e, Scene&) { e.CreateObject("b"); });
  E().LoadScene("A");
  E().LoadScene("B", LoadSceneMode::Additive);
  EXPECT_EQ(E().ActiveScene()->Name(), "A");
  EXPECT_EQ(E().Find("b")->GetScene()->Name(), "B");
  EXPECT_TRUE(E().UnloadScene("B"));
  EXPECT_EQ(E().Find("b"), nullptr);
  EXPECT_EQ(E().Find("a")->GetScene()->Name(), "A");
}

TEST_F(SceneTest, LoadDuringFrameHappensAtItsEnd) {
  struct Loader : engine::Component {
    void Update() override { GetEngine().LoadScene("Next"); }
  };
  E().RegisterScene("Next", [](engine::Engine&, Scene&) {});
  E().CreateObject("loader")->AddComponent<Loader>();
  Step();
  EXPECT_EQ(E().ActiveScene()->Name(), "Next");
  EXPECT_EQ(E().Find("loader"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefused) {
  EXPECT_FALSE(E().LoadScene("Nowhere"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Nowhere"), 1);
}

TEST_F(SceneTest, SceneFileBuildsObjects) {
  struct Marker : engine::Component {};
  engine::ComponentTypes::Register("Marker",
                                   [](GameObject& o, const nlohmann::json&) { return o.AddComponent<Marker>(); });
  auto description = nlohmann::json::parse(R"({"objects": [
    {"name": "GlobalGenerator", "tag": "GUIRoot", "layer": 5, "position": [1, 2, 3],
     "components": [{"type": "Marker"}, {"type": "Nope"}],
     "children": [{"name": "child", "active": false}]}]})");
  ASSERT_TRUE(engine::SceneFile::Build(E(), description));
  GameObject* g = E().Find("GlobalGenerator");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Tag(), "GUIRoot");
  EXPECT_EQ(g->Layer(), 5);
  EXPECT_NE(g->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(g->GetTransform().Position().y, 2.f);
  EXPECT_FALSE(g->FindChild("child")->ActiveSelf());
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "unknown component type \"Nope\""), 1);
  EXPECT_FALSE(engine::SceneFile::Build(E(), nlohmann::json::parse(R"({"objects": 3})")));
}

// References in component properties are set once the whole tree stands, so a component may name an
// object built after it; a path that names nothing sets null with a log line, and a value that is no
// reference is refused.
TEST_F(SceneTest, SceneFileSetsReferencesOnceTheTreeStands) {
  struct Pointer : engine::Component {
    engine::Ref<GameObject> target;
    bool set = false;
  };
  engine::ComponentTypes::Register("Pointer", [](GameObject& o, const nlohmann::json& p) -> engine::Component* {
    auto* c = o.AddComponent<Pointer>();
    engine::Ref<Pointer> handle(c);
    engine::SceneFile::Refer(p["target"], [handle](GameObject* g) {
      if (Pointer* c = handle.Get()) {
        c->target = g;
        c->set = true;
      }
    });
    return c;
  });
  auto description = nlohmann::json::parse(R"({"name": "Panel", "components": [
      {"type": "Pointer", "target": {"ref": "List/Row"}}],
    "children": [
      {"name": "List", "children": [{"name": "Row", "components": [{"type": "Pointer", "target": {"ref": ""}}]}]},
      {"name": "Broken", "components": [{"type": "Pointer", "target": {"ref": "Nope/Row"}}]},
      {"name": "Plain", "components": [{"type": "Pointer", "target": "List"}]}]})");
  GameObject* panel = engine::SceneFile::BuildObject(E(), description, nullptr);
  ASSERT_NE(panel, nullptr);
  GameObject* row = panel->FindChild("List")->FindChild("Row");
  EXPECT_EQ(panel->GetComponent<Pointer>()->target.Get(), row);
  EXPECT_EQ(row->GetComponent<Pointer>()->target.Get(), panel);
  EXPECT_TRUE(panel->FindChild("Broken")->GetComponent<Pointer>()->set);
  EXPECT_EQ(panel->FindChild("Broken")->GetComponent<Pointer>()->target.Get(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "no object at \"Nope/Row\""), 1);
  EXPECT_FALSE(panel->FindChild("Plain")->GetComponent<Pointer>()->set);
  EXPECT_FALSE(engine::SceneFile::Refer(nlohmann::json::parse(R"({"ref": "x"})"), [](GameObject*) {}));
}

// What a component of a described tree sees in its hooks: its own fields, its children and its references
// are all there, as when an engine instantiates a template.
std::vector<std::string> g_hooks;

struct Probe : engine::Component {
  std::string label;
  engine::Ref<GameObject> target;
  std::string Seen() const {
    return label + " children=" + std::to_string(GetGameObject().ChildCount()) +
           " target=" + (target ? target->Name() : std::string("-"));
  }
  void Awake() override { g_hooks.push_back(Name() + ".Awake " + Seen()); }
  void OnEnable() override { g_hooks.push_back(Name() + ".OnEnable " + Seen()); }
  void OnDisable() override { g_hooks.push_back(Name() + ".OnDisable"); }
  void OnDestroy() override { g_hooks.push_back(Name() + ".OnDestroy"); }
};

class SceneFileWakeTest : public SceneTest {
 protected:
  SceneFileWakeTest() {
    g_hooks.clear();
    engine::ComponentTypes::Register("Probe", [](GameObject& o, const nlohmann::json& p) -> engine::Component* {
      g_hooks.push_back("make " + o.Name() + " children=" + std::to_string(o.ChildCount()));
      auto* c = o.AddComponent<Probe>();
      c->label = p.value("label", std::string());
      if (!p.value("enabled", true)) c->SetEnabled(false);
      engine::SceneFile::ReferTo(p, "target", c, &Probe::target);
      // Turning a component on while the tree is built must not run its enable step early.
      if (p.value("enableAgain", false)) c->SetEnabled(true);
      return c;
    });
    // A maker that builds an inline template into its own object while the outer tree is built.
    engine::ComponentTypes::Register("Nest", [](GameObject& o, const nlohmann::json& p) -> engine::Component* {
      auto* c = o.AddComponent<Probe>();
      c->label = "nest";
      engine::SceneFile::BuildObject(o.GetEngine(), p["template"], &o);
      return c;
    });
  }
};

// Guards against the builder making a component before its object's children exist, running its wake or
// enable step before its fields are set or its references resolved, and against hooks out of hierarchy
// order or run twice: makers run with the children in place, every hook comes once the whole tree stands,
// object by object (its components in order, then its children) with every wake step before the first
// enable step, and inactive objects and disabled components wake without their enable step.
TEST_F(SceneFileWakeTest, HooksRunOnceTheWholeTreeStandsInHierarchyOrder) {
  auto description = nlohmann::json::parse(R"({"name": "Root", "components": [
      {"type": "Probe", "label": "first", "target": {"ref": "B"}},
      {"type": "Probe", "label": "second", "enabled": false}],
    "children": [
      {"name": "A", "components": [{"type": "Probe", "label": "a", "target": {"ref": "A/A1"}}],
       "children": [{"name": "A1", "components": [{"type": "Probe", "label": "a1", "enableAgain": true}]}]},
      {"name": "B", "active": false, "components": [{"type": "Probe", "label": "b"}]},
      {"name": "C", "components": [{"type": "Nest", "template":
        {"name": "Inner", "components": [{"type": "Probe", "label": "inner"}]}}]}]})");
  GameObject* root = engine::SceneFile::BuildObject(E(), description, nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{
                         "make Root children=3",
                         "make Root children=3",
                         "make A children=1",
                         "make A1 children=0",
                         "make B children=0",
                         "make Inner children=0",
                         "Root.Awake first children=3 target=B",
                         "Root.Awake second children=3 target=-",
                         "A.Awake a children=1 target=A1",
                         "A1.Awake a1 children=0 target=-",
                         "B.Awake b children=0 target=-",
                         "C.Awake nest children=1 target=-",
                         "Inner.Awake inner children=0 target=-",
                         "Root.OnEnable first children=3 target=B",
                         "A.OnEnable a children=1 target=A1",
                         "A1.OnEnable a1 children=0 target=-",
                         "C.OnEnable nest children=1 target=-",
                         "Inner.OnEnable inner children=0 target=-",
                     }));
  g_hooks.clear();
  root->FindChild("B")->SetActive(true);
  root->GetComponents<Probe>()[1]->SetEnabled(true);
  EXPECT_EQ(g_hooks,
            (std::vector<std::string>{"B.OnEnable b children=0 target=-", "Root.OnEnable second children=3 target=-"}));
}

// A scene file's objects all stand before any of them wakes, so a hook may look up another root of the
// same file; a tree that stops at a fault still wakes what was built of it.
TEST_F(SceneFileWakeTest, ASceneWakesOnceAllItsObjectsStandAndAFaultyTreeStillWakes) {
  struct Finder : engine::Component {
    void Awake() override { g_hooks.push_back(std::string("found ") + (GetEngine().Find("Second") ? "yes" : "no")); }
  };
  engine::ComponentTypes::Register(
      "Finder", [](GameObject& o, const nlohmann::json&) -> engine::Component* { return o.AddComponent<Finder>(); });
  ASSERT_TRUE(engine::SceneFile::Build(E(), nlohmann::json::parse(R"({"objects": [
      {"name": "First", "components": [{"type": "Finder"}]},
      {"name": "Second", "components": [{"type": "Probe", "label": "s"}]}]})")));
  EXPECT_EQ(g_hooks,
            (std::vector<std::string>{"make Second children=0", "found yes", "Second.Awake s children=0 target=-",
                                      "Second.OnEnable s children=0 target=-"}));
  g_hooks.clear();
  EXPECT_EQ(engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Half",
      "components": [{"type": "Probe", "label": "h"}], "children": [3]})"),
                                           nullptr),
            nullptr);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"make Half children=0", "Half.Awake h children=0 target=-",
                                               "Half.OnEnable h children=0 target=-"}));
}

// Components added while a hold is open wake at its end; one destroyed before that gets no hooks at all (no
// OnDestroy without its Awake), and one on an object outside the given roots wakes after them.
TEST_F(SceneFileWakeTest, HeldComponentsWakeAtTheOutermostRelease) {
  E().HoldWakes();
  GameObject* elsewhere = E().CreateObject("Elsewhere");
  elsewhere->AddComponent<Probe>()->label = "x";
  GameObject* root = E().CreateObject("Root");
  root->AddComponent<Probe>()->label = "r";
  E().DestroyImmediate(E().CreateObject("Gone")->AddComponent<Probe>());
  E().HoldWakes();
  E().ReleaseWakes({});
  EXPECT_TRUE(g_hooks.empty());
  std::vector<engine::Ref<GameObject>> roots{root};
  E().ReleaseWakes(roots);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{
                         "Root.Awake r children=0 target=-", "Elsewhere.Awake x children=0 target=-",
                         "Root.OnEnable r children=0 target=-", "Elsewhere.OnEnable x children=0 target=-"}));
  g_hooks.clear();
  E().ReleaseWakes(roots);  // one release too many leaves no hold behind
  root->AddComponent<Probe>();
  EXPECT_EQ(g_hooks.size(), 2u);
}

}  // namespace
