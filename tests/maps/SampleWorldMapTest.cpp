#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "engine/storage/Files.h"
#include "engine/world/WorldComponentTypes.h"
#include "maps/AdvChallengeCtrl.h"
#include "maps/AdventureMapCtrl.h"
#include "maps/MapsComponentTypes.h"
#include "maps/bind/MapsBind.h"
#include "scene/LerpMoveCamera.h"
#include "scene/SceneComponentTypes.h"
#include "scene/bind/SceneBind.h"
#include "tests/maps/TouchSteps.h"
#include "tests/scene/MapCameraFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;

// The sample world map scene of the content tree with its script module, under the real camera module.
class SampleWorldMapTest : public testing_support::GestureFixture<testing_support::MapCameraFixture> {
 protected:
  void SetUp() override {
    GestureFixture::SetUp();
    engine::RegisterWorldComponentTypes();
    RegisterSceneComponentTypes();
    RegisterMapsComponentTypes();
    camera_->GetGameObject().SetTag("Untagged");  // the scene brings its own main camera
    E().Destroy(control_);                        // and its own path is the only one
    Step();
    auto text = engine::Files::ReadText("content/bundles/sample_worldmap/Sample_WorldMap.scene");
    ASSERT_TRUE(text);
    ASSERT_TRUE(engine::SceneFile::Build(E(), nlohmann::json::parse(*text)));
    lua_.Start();
    engine::script::BindEngineClasses(lua_.L());
    BindScene(lua_.L());
    BindMaps(lua_.L());
    auto script = engine::Files::ReadText("content/lua/GL_AdventureMap.lua");
    ASSERT_TRUE(script);
    lua_.DoString(*script, "GL_AdventureMap");
    lua_.DoString("GL_AdventureMap.Enter()");
  }
  void TearDown() override {
    lua_.DoString("GL_AdventureMap.map:InitCallback(nil, nil); GL_AdventureMap.challenge.TapAction = nil");
    GestureFixture::TearDown();
  }
  // Taps the screen point where `world` shows through the engine's main camera.
  void TapAt(engine::Vector3 world) {
    engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    touch_.Tap({p.x, p.y});
    Steps(13);
  }

  engine::LuaState lua_;
  engine::LogCapture log_;
};

// Guards the sample world map against content drift: a drag to the left moves the camera along the path, a
// tap names the place under it, the boss gate opens the challenge view and flies to the boss, and a tap on
// the boss (layer 17) flies back to the map.
TEST_F(SampleWorldMapTest, DragTapFocusAndBack) {
  auto* map = E().Find("Quarnbrook")->GetComponent<AdventureMapCtrl>();
  auto* challenge = E().Find("WorldMap/Challenge")->GetComponent<AdvChallengeCtrl>();
  ASSERT_NE(map->Curve(), nullptr);
  touch_.Drag({1000, 300}, {-50, 0}, 20);
  EXPECT_NEAR(map->m_CurvePect, 1.f, 1e-5f);
  Steps(120);
  testing_support::ExpectNear(module_->GetPos(), {40, 6, -12}, "at the path's end", 0.05f);
  TapAt({40, 0, 0});
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "WorldMap: tapped Boss_Gate at 1.00"), 1);
  EXPECT_FALSE(map->Enabled());
  EXPECT_EQ(challenge->FocusedAnchor()->Name(), "boss_1");
  for (int i = 0; i < 2000 && challenge->CamLerp()->Moving(); ++i) Step();
  testing_support::ExpectNear(module_->GetPos(), {40, 4, 2}, "at the boss anchor", 0.01f);
  TapAt({40, 1, 8});
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "WorldMap: boss Boss_Drake tapped"), 1);
  for (int i = 0; i < 2000 && challenge->CamLerp()->Moving(); ++i) Step();
  EXPECT_TRUE(map->Enabled());
  // Only the bindings this bare script state leaves out may complain.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), log_.Count(engine::LogLevel::Error, "binding "));
}

}  // namespace
