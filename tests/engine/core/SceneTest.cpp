#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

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

}  // namespace
