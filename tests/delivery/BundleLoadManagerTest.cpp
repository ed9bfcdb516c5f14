#include "delivery/BundleLoadManager.h"

#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "frame/PanelManager.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

class BundleLoadManagerTest : public testing_support::EngineFixture {};

// Guards the short bundle name that panels and their script modules are named by: only the part after the
// last "/" counts, and only the bundle file extension goes (a variant's dot stays).
TEST_F(BundleLoadManagerTest, ShortBundleNames) {
  struct Case {
    const char* full;
    const char* shortName;
  };
  const Case cases[] = {
      {"assets/ui/ui_login_panel.orvo3d", "ui_login_panel"},
      {"abc", "abc"},
      {"UI/UI_Bag_Panel", "UI_Bag_Panel"},
      {"ui/lua_config_string.en", "lua_config_string.en"},
      {"a.orvo3d/b.orvo3d.orvo3d", "b"},
      {"folder/", ""},
      {".orvo3d", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BundleLoadManager::FullABNameToShortABName(c.full), c.shortName) << c.full;
    EXPECT_EQ(PanelManager::ShortName(c.full), c.shortName) << "the panel factory names panels the same: " << c.full;
  }
}

// Guards the placing of a new object made from a template (name bubbles, the login screen's logo): it takes
// the given name and parent and sits at the parent's origin with scale 1 and no rotation, whatever the
// template says; a null template makes nothing.
TEST_F(BundleLoadManagerTest, InstantiateObjectPlacesTheCopy) {
  engine::GameObjectTemplate prefab("Bubble", nlohmann::json{{"name", "Bubble"},
                                                             {"position", {1, 2, 3}},
                                                             {"euler", {0, 90, 0}},
                                                             {"scale", {2, 2, 2}},
                                                             {"children", {{{"name", "Label"}}}}});
  engine::GameObject* parent = E().CreateObject("Canvas3D");
  parent->GetTransform().SetLocalPosition(engine::Vector3(5.f));
  struct Case {
    const char* why;
    engine::GameObject* parent;
  };
  for (const Case& c : {Case{"under a parent", parent}, Case{"at the root", nullptr}}) {
    engine::GameObject* made = BundleLoadManager::InstantiateObject(&prefab, "Node_7", c.parent);
    ASSERT_NE(made, nullptr) << c.why;
    EXPECT_EQ(made->Name(), "Node_7") << c.why;
    EXPECT_EQ(made->Parent(), c.parent) << c.why;
    EXPECT_NE(made->FindChild("Label"), nullptr) << c.why;
    const engine::Transform& t = made->GetTransform();
    EXPECT_EQ(t.LocalPosition(), engine::Vector3(0.f)) << c.why;
    EXPECT_EQ(t.LocalScale(), engine::Vector3(1.f)) << c.why;
    EXPECT_EQ(t.LocalRotation(), engine::math::Identity()) << c.why;
  }

  size_t before = E().FindObjectsOfType<engine::Transform>().size();
  EXPECT_EQ(BundleLoadManager::InstantiateObject(nullptr, "Nothing", parent), nullptr);
  EXPECT_EQ(E().FindObjectsOfType<engine::Transform>().size(), before) << "a null template makes nothing";
}

}  // namespace
