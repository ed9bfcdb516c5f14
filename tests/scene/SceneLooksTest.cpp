#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"
#include "engine/world/SceneLighting.h"
#include "scene/EnvLightingUpdater.h"
#include "scene/FogControl.h"
#include "scene/Rotate.h"
#include "scene/SerializedLightmapSetting.h"
#include "scene/UnderWaterFog.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Vector3;

class SceneLooksTest : public testing_support::EngineFixture {};

// Guards the fog's timing with the default rate: full opacity in the first frame at or below the water
// line, cleared and switched off in the first frame above it; a camera exactly on the line starts with a
// clear fog and shows it in the next frame; the rate grows to at most FadeSpeed.
TEST_F(SceneLooksTest, FogFollowsTheWaterLine) {
  engine::GameObject* eye = E().CreateObject("eye");
  eye->GetTransform().SetPosition({0, 5, 0});
  eye->AddComponent<engine::Camera>();
  auto* fog = eye->AddComponent<UnderWaterFog>();
  fog->height = 2;
  auto* control = eye->AddComponent<FogControl>();
  EXPECT_EQ(fog->fogColor.a, 0.f);  // set up above the line
  Step();
  EXPECT_FALSE(fog->Enabled());
  eye->GetTransform().SetPosition({0, -1, 0});
  Step();
  EXPECT_TRUE(fog->Enabled());
  EXPECT_EQ(fog->fogColor.a, 1.f);
  eye->GetTransform().SetPosition({0, 2.5f, 0});
  Step();
  EXPECT_EQ(fog->fogColor.a, 0.f);
  EXPECT_FALSE(fog->Enabled());
  Steps(200, 0.5);
  EXPECT_EQ(control->Rate, 10.f);

  engine::GameObject* edge = E().CreateObject("edge");
  edge->GetTransform().SetPosition({0, 2, 0});
  edge->AddComponent<engine::Camera>();
  auto* edgeFog = edge->AddComponent<UnderWaterFog>();
  edgeFog->height = 2;
  edge->AddComponent<FogControl>();
  EXPECT_EQ(edgeFog->fogColor.a, 0.f);
  Step();
  EXPECT_EQ(edgeFog->fogColor.a, 1.f);
}

// Guards the lightmap install: one entry per index of the longer list (2 far and 3 near give 3, the third
// without a far texture), the mode set, the environment updated; empty lists clear the lightmaps.
TEST_F(SceneLooksTest, LightmapsInstallOneEntryPerIndex) {
  auto* setting = E().CreateObject("lightmaps")->AddComponent<SerializedLightmapSetting>();
  setting->lightmapFar = {"far0", "far1"};
  setting->lightmapNear = {"near0", "near1", "near2"};
  setting->mode = engine::LightmapsMode::CombinedDirectional;
  setting->LoadLightmaps();
  const auto& maps = engine::SceneLighting::Lightmaps();
  ASSERT_EQ(maps.size(), 3u);
  EXPECT_EQ(maps[1], (engine::LightmapData{"far1", "near1"}));
  EXPECT_EQ(maps[2], (engine::LightmapData{"", "near2"}));
  EXPECT_EQ(engine::SceneLighting::Mode(), engine::LightmapsMode::CombinedDirectional);
  EXPECT_EQ(engine::SceneLighting::EnvironmentUpdates(), 1);
  setting->lightmapFar.clear();
  setting->lightmapNear.clear();
  setting->LoadLightmaps();
  EXPECT_TRUE(engine::SceneLighting::Lightmaps().empty());
  EXPECT_EQ(engine::SceneLighting::EnvironmentUpdates(), 2);
}

// Guards the ambient override: held while enabled, the previous colour back on disable only when asked.
TEST_F(SceneLooksTest, AmbientColourHeldWhileEnabled) {
  Color before = engine::SceneLighting::AmbientLight();
  for (bool reset : {true, false}) {
    engine::SceneLighting::SetAmbientLight(before);
    auto* updater = E().CreateObject("ambient")->AddComponent<EnvLightingUpdater>();
    updater->AmbientColor = {1, 0, 0, 1};
    updater->ResetWhenDisable = reset;
    Step();
    EXPECT_EQ(engine::SceneLighting::AmbientLight(), (Color{1, 0, 0, 1}));
    updater->SetEnabled(false);
    EXPECT_EQ(engine::SceneLighting::AmbientLight(), (reset ? before : Color{1, 0, 0, 1}));
  }
}

// Guards the spin: 100 degrees per second about the vertical axis whatever the starting tilt; x and z
// keep their starting values.
TEST_F(SceneLooksTest, RotateSpinsAtAHundredDegreesPerSecond) {
  engine::GameObject* top = E().CreateObject("top");
  top->GetTransform().SetEulerAngles({20, 30, 10});
  auto* spin = top->AddComponent<Rotate>();
  Step(0.5);
  EXPECT_NEAR(spin->angle.x, 20.f, 1e-3f);
  EXPECT_NEAR(spin->angle.y, 80.f, 1e-3f);
  EXPECT_NEAR(spin->angle.z, 10.f, 1e-3f);
  Step(0.25);
  EXPECT_NEAR(spin->angle.y, 105.f, 1e-3f);
  engine::Quaternion want = engine::math::Euler({20, 105, 10});
  EXPECT_NEAR(std::fabs(glm::dot(top->GetTransform().Rotation(), want)), 1.f, 1e-5f);
}

}  // namespace
