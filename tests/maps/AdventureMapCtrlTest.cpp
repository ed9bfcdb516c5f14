#include "maps/AdventureMapCtrl.h"

#include "engine/core/SceneFile.h"
#include "engine/world/Physics.h"
#include "engine/world/WorldComponentTypes.h"
#include "maps/DungeonMapPect.h"
#include "maps/MapsComponentTypes.h"
#include "scene/SceneComponentTypes.h"
#include "frame/DelayLuaFun.h"
#include "maps/AdvChallengeCtrl.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"
#include "scene/LerpMoveCamera.h"
#include "tests/maps/TouchSteps.h"
#include "tests/scene/MapCameraFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using testing_support::ExpectNear;

// The world map "Quarnbrook" over a straight path from (0, 5, -10) to (40, 5, -10), and the challenge view
// with two boss anchors, both under the real camera module.
class WorldMapTest : public testing_support::GestureFixture<testing_support::MapCameraFixture> {
 protected:
  void SetUp() override {
    GestureFixture::SetUp();
    GameObject* path = E().CreateObject("Path");
    auto* curve = path->AddComponent<BezierCurve>();
    curve->AddPointAt({0, 5, -10}, false);
    curve->AddPointAt({40, 5, -10}, false);
    map_ = E().CreateObject("Quarnbrook")->AddComponent<AdventureMapCtrl>();
    map_->SetCurve(curve);  // the follow camera's own path stands first in this fixture
  }
  GameObject* Box(const char* name, Vector3 at, int layer) {
    GameObject* o = E().CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>();
    o->SetLayer(layer);
    return o;
  }
  // The challenge view with anchors boss_3 (camera side) and the boss anchors node with boss_3.
  AdvChallengeCtrl* MakeChallenge() {
    GameObject* node = E().CreateObject("Challenge");
    node->SetActive(false);
    GameObject* cameraAnchors = E().CreateObject("CameraAnchors", node);
    GameObject* anchor = E().CreateObject("boss_3", cameraAnchors);
    anchor->GetTransform().SetPosition({7, 8, 9});
    auto* challenge = node->AddComponent<AdvChallengeCtrl>();
    challenge->m_kMapCtrl = map_;
    challenge->m_kMapFuncEnter = E().CreateObject("MapEntry");
    challenge->m_kBossAnchors = E().CreateObject("BossAnchors");
    E().CreateObject("boss_3", challenge->m_kBossAnchors.Get());
    challenge->SetCamLerp(E().CreateObject("Lerp")->AddComponent<LerpMoveCamera>());
    node->SetActive(true);
    return challenge;
  }
  void Glide(AdvChallengeCtrl* c) {
    for (int i = 0; i < 3000 && c->CamLerp()->Moving(); ++i) Step();
  }

  AdventureMapCtrl* map_ = nullptr;
};

// Guards the drag's scale and direction and the easing: 500 px to the left from fraction 0 is half the path,
// and the camera then closes on it at rate 5 per second; dragging never leaves 0..1, while a value the
// scripts set is used as set.
TEST_F(WorldMapTest, DragMovesAlongThePathAndTheCameraEases) {
  touch_.Drag({900, 300}, {-50, 0}, 10);
  EXPECT_NEAR(map_->m_CurvePect, 0.5f, 1e-5f);
  EXPECT_EQ(map_->m_CurvePectTemp, 0.f);
  map_->IsCanMoveCamera = true;
  Step(0.1);
  EXPECT_NEAR(map_->m_CurvePectTemp, 0.25f, 1e-5f);
  Vector3 dir;
  ExpectNear(module_->GetPos(), map_->Curve()->GetPointAt(0.25f, dir), "camera on the path");
  ExpectNear(camera_->GetTransform().Position(), module_->GetPos(), "applied at once");
  Step(0.1);
  EXPECT_NEAR(map_->m_CurvePectTemp, 0.375f, 1e-5f);

  map_->IsCanMoveCamera = false;
  touch_.Drag({300, 300}, {60, 0}, 20);
  EXPECT_EQ(map_->m_CurvePect, 0.f);
  map_->m_CurvePect = 1.7f;
  Step();
  EXPECT_EQ(map_->m_CurvePect, 1.7f);
  touch_.Drag({900, 300}, {-50, 0}, 2);
  EXPECT_EQ(map_->m_CurvePect, 1.f);
}

// Guards the tap: the nearest object on the default layers (not "Ignore Raycast") is reported by name with
// the scripts' table; over the UI or within the click debounce nothing is reported.
TEST_F(WorldMapTest, TapsReportThePlaceByName) {
  camera_->GetTransform().SetPosition({0, 0, -10});
  Box("shield", {0, 0, 0}, 2);
  Box("Town_01", {0, 0, 5}, 0);
  std::vector<std::string> taps;
  map_->InitCallback([&](engine::LuaRef, std::string name) { taps.push_back(name); }, engine::LuaRef());
  touch_.Tap(Centre());
  ui_.over = true;
  DelayLuaFun::ClearTime();
  Steps(20);
  touch_.Tap(Centre());
  ui_.over = false;
  touch_.Tap(Centre());  // inside the debounce the over-UI tap stamped
  Steps(20);
  touch_.Tap(Centre());
  EXPECT_EQ(taps, (std::vector<std::string>{"Town_01", "Town_01"}));
}

// Guards Focus and Back: a missing anchor changes nothing; an immediate focus puts the camera on the anchor
// with the map paused; Back glides to the map's path pose and only its end brings the map back.
TEST_F(WorldMapTest, FocusAndBack) {
  AdvChallengeCtrl* c = MakeChallenge();
  module_->SetPos({1, 2, 3});
  c->Focus(99, true);
  EXPECT_TRUE(map_->Enabled());
  EXPECT_FALSE(c->IsMoved());
  EXPECT_EQ(c->FocusedAnchor(), nullptr);

  c->Focus(3, true);
  EXPECT_FALSE(map_->Enabled());
  EXPECT_FALSE(map_->TapSetUp());
  EXPECT_TRUE(c->IsMoved());
  ExpectNear(module_->GetPos(), {7, 8, 9}, "on the anchor");
  EXPECT_EQ(c->GetBossAnchor(3)->Name(), "boss_3");
  EXPECT_EQ(c->GetBossAnchor(4), nullptr);

  c->Back();
  EXPECT_TRUE(c->IsBack());
  EXPECT_FALSE(map_->Enabled());
  Glide(c);
  EXPECT_TRUE(map_->Enabled());
  EXPECT_TRUE(map_->TapSetUp());
  ExpectNear(module_->GetPos(), {0, 5, -10}, "back on the path", 0.01f);
}

// Guards Back without Focus: the map comes back at once and then loses its tap, which returns with
// EnableCtrl(false) (as Reset does).
TEST_F(WorldMapTest, BackWithoutFocusAndTheEntryControls) {
  AdvChallengeCtrl* c = MakeChallenge();
  c->Back();
  EXPECT_TRUE(map_->Enabled());
  EXPECT_FALSE(map_->TapSetUp());
  c->EnableCtrl(true);
  EXPECT_FALSE(c->m_kMapFuncEnter->ActiveSelf());
  EXPECT_TRUE(c->m_kBossAnchors->ActiveSelf());
  EXPECT_FALSE(map_->TapSetUp());
  c->Reset();
  EXPECT_TRUE(c->m_kMapFuncEnter->ActiveSelf());
  EXPECT_FALSE(c->m_kBossAnchors->ActiveSelf());
  EXPECT_TRUE(map_->TapSetUp());
  EXPECT_FALSE(c->IsMoved());
}

// Guards the boss tap: only layer 17 counts, even behind a nearer object; without a tap action nothing runs.
TEST_F(WorldMapTest, ChallengeTapsSeeLayer17Only) {
  AdvChallengeCtrl* c = MakeChallenge();
  map_->SetEnabled(false);
  camera_->GetTransform().SetPosition({0, 0, -10});
  Box("rock", {0, 0, 0}, 0);
  std::vector<std::string> taps;
  touch_.Tap(Centre());
  c->TapAction = [&](engine::LuaRef, std::string name) { taps.push_back(name); };
  touch_.Tap(Centre());
  Box("Boss_Drake", {0, 0, 6}, AdvChallengeCtrl::kBossLayer);
  touch_.Tap(Centre());
  EXPECT_EQ(taps, (std::vector<std::string>{"Boss_Drake"}));
}

class DescribedWorldMapTest : public testing_support::FrameFixture {};

// Guards the scene-file form of the world map: the path described after the map is found once the tree
// stands, the challenge view is enabled with its references set (and finds the map by its node name), and an
// area marker keeps its number.
TEST_F(DescribedWorldMapTest, MakersSetTheReferencesBeforeTheEnableStep) {
  StartFrame();
  engine::RegisterWorldComponentTypes();
  RegisterSceneComponentTypes();
  RegisterMapsComponentTypes();
  GameObject* root = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Quarnbrook", "components": [{"type": "AdventureMapCtrl", "curvePectSpeed": 800}]},
      {"name": "Challenge", "components": [{"type": "AdvChallengeCtrl", "mapCtrl": {"ref": "Quarnbrook"},
        "mapFuncEnter": {"ref": "Entry"}, "bossAnchors": {"ref": "Bosses"}, "camLerp": {"ref": "Lerp"}}]},
      {"name": "Entry"}, {"name": "Bosses", "children": [{"name": "boss_2"}]}, {"name": "Lerp", "components": [{"type": "LerpMoveCamera"}]},
      {"name": "Area_1", "components": [{"type": "DungeonMapPect", "areaPect": 0.25}]},
      {"name": "Path", "components": [{"type": "BezierCurve"}], "children": [
        {"name": "a", "position": [0, 0, 0], "components": [{"type": "BezierPoint"}]},
        {"name": "b", "position": [10, 0, 0], "components": [{"type": "BezierPoint"}]}]}]})"),
                                                    nullptr);
  ASSERT_NE(root, nullptr);
  auto* map = root->FindChild("Quarnbrook")->GetComponent<AdventureMapCtrl>();
  EXPECT_EQ(map->m_CurvePectSpeed, 800.f);
  EXPECT_EQ(map->Curve(), root->FindChild("Path")->GetComponent<BezierCurve>());
  auto* challenge = root->FindChild("Challenge")->GetComponent<AdvChallengeCtrl>();
  EXPECT_TRUE(challenge->Enabled());
  EXPECT_EQ(challenge->m_kMapCtrl.Get(), map);
  EXPECT_EQ(challenge->GetBossAnchor(2)->Name(), "boss_2");
  EXPECT_NE(challenge->CamLerp(), nullptr);
  EXPECT_EQ(root->FindChild("Area_1")->GetComponent<DungeonMapPect>()->m_AreaPect, 0.25f);
  challenge->Back();  // not moved: the map comes back at once, then loses its tap
  EXPECT_TRUE(map->Enabled());
  EXPECT_FALSE(map->TapSetUp());
}

}  // namespace
