#include "scene/CameraModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "scene/ResetCameraTransform.h"
#include "scene/bind/SceneBind.h"
#include "scene/SubCamera.h"
#include "tests/support/FrameFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(const Vector3& got, const Vector3& want, const char* what = "") {
  EXPECT_NEAR(glm::distance(got, want), 0.f, 1e-4) << what << " got " << got.x << "," << got.y << "," << got.z;
}

class CameraModuleTest : public testing_support::EngineFixture {
 protected:
  // A main camera under a rig at `rigAt`.
  engine::Camera* MakeMainCamera(const Vector3& rigAt, float fov, const char* rigName = "rig") {
    engine::GameObject* rig = E().CreateObject(rigName);
    rig->GetTransform().SetPosition(rigAt);
    engine::GameObject* object = E().CreateObject("Main Camera", rig);
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    camera->fieldOfView = fov;
    return camera;
  }
  // The module after it has adopted the current main camera (its first late step only adopts).
  void Adopt() {
    module_.OnStart();
    module_.OnLateUpdate();
  }
  engine::Transform& Pose(engine::Camera* c) { return c->GetTransform(); }

  CameraModule module_;
};

// Guards what the effect timers rely on: the base field of view plus its offset and the saved rig position
// plus its offset put on the main camera each late step (an offset is never accumulated); a new main camera
// taken over before it is driven, with its own values and the offsets back at rest.
TEST_F(CameraModuleTest, AppliesOffsetsToTheMainCamera) {
  engine::Camera* camera = MakeMainCamera(Vector3(0, 5, 0), 50);
  Adopt();
  EXPECT_EQ(module_.Fov, 50);
  module_.SaveFov();
  module_.Fov = 30;
  module_.FovOffset = 5;
  module_.ParentPosOffset = Vector3(1, 0, 0);
  module_.OnLateUpdate();
  module_.OnLateUpdate();
  EXPECT_EQ(camera->fieldOfView, 35);
  EXPECT_EQ(Pose(camera).Parent()->Position(), Vector3(1, 5, 0));
  module_.ParentPosOffset = Vector3(0.f);
  module_.OnLateUpdate();
  EXPECT_EQ(Pose(camera).Parent()->Position(), Vector3(0, 5, 0));
  EXPECT_EQ(module_.LoadFov(), 50);

  camera->GetGameObject().SetTag("Untagged");
  engine::Camera* next = MakeMainCamera(Vector3(7, 0, 0), 70, "rig2");
  module_.OnLateUpdate();
  EXPECT_EQ(next->fieldOfView, 70);
  EXPECT_EQ(module_.Fov, 70);
  EXPECT_EQ(module_.FovOffset, 0);
  module_.FovOffset = 5;
  module_.OnLateUpdate();
  EXPECT_EQ(next->fieldOfView, 75);
}

// Guards a scene's new main camera: the first late step only adopts it (the old camera gets its saved pose
// and culling mask back) and writes nothing; the next step applies the stored values.
TEST_F(CameraModuleTest, ANewCameraIsOnlyAdoptedInItsFirstStep) {
  engine::Camera* old = MakeMainCamera(Vector3(0, 0, 0), 60);
  old->GetGameObject().AddComponent<ResetCameraTransform>();
  Pose(old).SetLocalPosition({0, 1, -10});
  old->cullingMask = 0x0F;
  Adopt();
  module_.SetPos({3, 3, 3});
  module_.ActiveCamera(false);
  module_.OnLateUpdate();
  ExpectNear(Pose(old).Position(), {3, 3, 3});
  EXPECT_EQ(old->cullingMask, 0);

  old->GetGameObject().SetTag("Untagged");
  engine::Camera* next = MakeMainCamera(Vector3(0, 0, 0), 40, "rig2");
  Pose(next).SetLocalPosition({0, 2, -5});
  module_.OnLateUpdate();
  ExpectNear(Pose(old).LocalPosition(), {0, 1, -10}, "old pose restored");
  EXPECT_EQ(old->cullingMask, 0x0F);
  ExpectNear(Pose(next).LocalPosition(), {0, 2, -5}, "nothing written");
  module_.SetPos({1, 2, 3});
  module_.OnLateUpdate();
  ExpectNear(Pose(next).Position(), {1, 2, 3}, "applied next step");
}

// Guards Enable: while it is off the rig still follows its stored values and offset (a shake still moves
// it), but the camera's own pose and field of view are left to whoever animates them.
TEST_F(CameraModuleTest, DisabledModuleStillMovesTheRig) {
  engine::Camera* camera = MakeMainCamera(Vector3(0, 0, 0), 60);
  Adopt();
  module_.Enable = false;
  module_.ParentPosOffset = Vector3(0, 0.5f, 0);
  module_.FovOffset = 10;
  module_.SetPos({9, 9, 9});
  module_.OnLateUpdate();
  ExpectNear(Pose(camera).Parent()->Position(), {0, 0.5f, 0});
  EXPECT_EQ(camera->fieldOfView, 60);
  ExpectNear(Pose(camera).LocalPosition(), {0, 0, 0});
}

// Guards the space conversions through a rotated, moved rig under a moved grandparent: world positions and
// rotations read back as written, and the stored values are local ones (converted with the rig where it
// stands at the call).
TEST_F(CameraModuleTest, PositionsAndRotationsConvertThroughTheRig) {
  engine::GameObject* stage = E().CreateObject("stage");
  stage->GetTransform().SetPosition({10, 0, 0});
  engine::Camera* camera = MakeMainCamera(Vector3(0, 0, 0), 60);
  Pose(camera).Parent()->Owner().SetParent(stage, false);
  Pose(camera).Parent()->SetLocalEulerAngles({0, 90, 0});
  Adopt();
  module_.SetParentPos({12, 1, 0});
  ExpectNear(module_.GetParentPos(), {12, 1, 0});
  module_.OnLateUpdate();
  module_.SetPos({12, 1, 5});
  ExpectNear(module_.GetPos(), {12, 1, 5});
  Quaternion look = engine::math::LookRotation({1, 0, 0});
  module_.SetRot(look);
  EXPECT_NEAR(std::fabs(glm::dot(module_.GetRot(), look)), 1.f, 1e-5);
  module_.OnLateUpdate();
  ExpectNear(Pose(camera).Parent()->Position(), {12, 1, 0});
  ExpectNear(Pose(camera).Position(), {12, 1, 5});
  ExpectNear(Pose(camera).Forward(), {1, 0, 0});
  ExpectNear(Pose(camera).LocalPosition(), {-5, 0, 0}, "local to the turned rig");

  module_.SetParentScale({2, 2, 2});
  EXPECT_EQ(Pose(camera).Parent()->LocalScale(), Vector3(2, 2, 2));
}

// Guards the culling-mask switch: off then on restores the exact mask, on without a saved mask changes
// nothing, a second off is logged (and caches the emptied mask).
TEST_F(CameraModuleTest, ActiveCameraSavesAndRestoresTheMask) {
  engine::Camera* camera = MakeMainCamera(Vector3(0, 0, 0), 60);
  camera->cullingMask = 0x1234;
  Adopt();
  module_.ActiveCamera(true);
  EXPECT_EQ(camera->cullingMask, 0x1234);
  module_.ActiveCamera(false);
  EXPECT_EQ(camera->cullingMask, 0);
  module_.ActiveCamera(true);
  EXPECT_EQ(camera->cullingMask, 0x1234);
  module_.ActiveCamera(false);
  module_.ActiveCamera(false);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[ActiveCamera]MaskCache not zero"), 1);
  module_.ResetModule();
  module_.ActiveCamera(true);
  EXPECT_EQ(camera->cullingMask, 0);
}

// Guards the one camera animation: a new one stops the running one through its stop action first, a stale
// id stops nothing, and a stop action that itself asks to stop runs once.
TEST_F(CameraModuleTest, OneCameraAnimationAtATime) {
  std::vector<std::string> calls;
  module_.StartCameraAnim(1, [&] {
    calls.push_back("stop 1");
    module_.StopCameraAnim(1);
  });
  module_.StartCameraAnim(2, [&] { calls.push_back("stop 2"); });
  EXPECT_EQ(calls, std::vector<std::string>{"stop 1"});
  module_.StopCameraAnim(1);
  EXPECT_EQ(module_.CameraAnimID(), 2);
  module_.StopCameraAnim(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"stop 1", "stop 2"}));
  EXPECT_EQ(module_.CameraAnimID(), 0);
}

// Guards the aspect widening: a screen narrower than the design widens the field of view once (also when
// the camera is adopted again); a portrait screen counts as its inverse, so the design aspect itself
// widens nothing.
TEST_F(CameraModuleTest, NarrowScreensWidenTheFieldOfViewOnce) {
  struct Case {
    int w, h;
    float fov;
  } cases[] = {
      {1024, 768,
       2.f * std::atan(std::tan(30.f * engine::kDeg2Rad) * (1334.f / 750.f) / (1024.f / 768.f)) * engine::kRad2Deg},
      {750, 1334, 60.f},
      {1334, 750, 60.f}};
  for (const Case& c : cases) {
    E().App().screenWidth = c.w;
    E().App().screenHeight = c.h;
    engine::Camera* camera = MakeMainCamera(Vector3(0, 0, 0), 60);
    camera->GetGameObject().AddComponent<AdjustCamFovCfg>();
    CameraModule module;
    module.GetCamera();
    EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-3) << c.w;
    EXPECT_NEAR(module.Fov, c.fov, 1e-3) << c.w;
    camera->GetGameObject().SetTag("Untagged");
    module.GetCamera();
    camera->GetGameObject().SetTag("MainCamera");
    module.GetCamera();
    EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-3) << "adopted again " << c.w;
    camera->GetGameObject().SetTag("Untagged");
  }
}

// Guards the sensor tilt: it starts as the identity (a frame time of 0 keeps a valid rotation), follows a
// change of the reading, and is the identity for a camera without a tilt config.
TEST_F(CameraModuleTest, TiltStartsAsIdentityAndFollowsTheSensor) {
  engine::Input input(E());
  engine::Camera* camera = MakeMainCamera(Vector3(0, 0, 0), 60);
  camera->GetGameObject().AddComponent<GravityCameraCfg>();
  Adopt();
  module_.OnLateUpdate();  // frame time 0
  Quaternion still = Pose(camera).LocalRotation();
  EXPECT_FALSE(std::isnan(still.w));
  EXPECT_NEAR(std::fabs(still.w), 1.f, 1e-6);
  input.SetAcceleration({0, 0.2f, 0});
  Step(0.1);
  module_.OnLateUpdate();
  Vector3 euler = Pose(camera).LocalEulerAngles();
  EXPECT_GT(euler.x, 0.1f);
  EXPECT_LT(euler.x, 1.5f);

  GravityCameraCtrl none;
  EXPECT_EQ(none.GetGravityRotate(), engine::math::Identity());
}

// Guards the black overlay camera: the battle rig's node is set up as a copy of the main camera that draws
// and clears nothing, one deeper, inactive under the main camera; showing moves its layers from the main
// camera to it, hiding gives them back; it is made once.
TEST_F(CameraModuleTest, BlackCameraTakesItsLayersOverWhileShown) {
  engine::GameObject* battle = E().CreateObject("BattleCamera");
  engine::GameObject* node = E().CreateObject("CameraNode", battle);
  engine::GameObject* object = E().CreateObject("Camera", node);
  object->SetTag("MainCamera");
  auto* main = object->AddComponent<engine::Camera>();
  main->depth = 3;
  main->cullingMask = -1;
  engine::GameObject* black = E().CreateObject("BlackCamera", object);
  Adopt();
  module_.ShowBlackCamera(true);  // nothing made yet
  module_.CreateBlackCamera();
  SubCamera* sub = module_.BlackCamera();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(&sub->GetGameObject(), black);
  EXPECT_EQ(sub->Sub_Camera()->cullingMask, 0);
  EXPECT_EQ(sub->Sub_Camera()->clearFlags, engine::CameraClearFlags::Nothing);
  EXPECT_EQ(sub->Sub_Camera()->depth, 4);
  EXPECT_FALSE(black->ActiveSelf());
  module_.CreateBlackCamera();
  EXPECT_EQ(module_.BlackCamera(), sub);

  int character = 1 << engine::Layers::NameToLayer("Character");
  int effects = 1 << engine::Layers::NameToLayer("EffectSkill");
  module_.ShowBlackCamera(true);
  EXPECT_TRUE(black->ActiveSelf());
  EXPECT_EQ(main->cullingMask & (character | effects), 0);
  EXPECT_EQ(sub->Sub_Camera()->cullingMask & (character | effects), character | effects);
  module_.ShowBlackCamera(false);
  EXPECT_EQ(main->cullingMask, -1);
  EXPECT_FALSE(black->ActiveSelf());
}

// A mover that writes the module's stored values in its Update, as camera controllers do.
class Mover : public engine::Component {
 public:
  ICameraModule* module = nullptr;
  float x = 0;

 protected:
  void Update() override {
    x += 1;
    module->ParentPosOffset = Vector3(x, 0, 0);
  }
};

class ModuleNeighbours : public testing_support::RecordingNeighbours {
 public:
  std::shared_ptr<GameModule> CreateModule(std::string_view name) override {
    if (name == "CameraModule") return std::make_shared<CameraModule>();
    return RecordingNeighbours::CreateModule(name);
  }
};

class CameraModuleFrameTest : public testing_support::FrameFixture {};

// Guards the frame order: the game manager's late step applies what the frame's updates wrote, once per
// frame, after all of them.
TEST_F(CameraModuleFrameTest, ValuesWrittenInUpdateAreAppliedInTheSameFrame) {
  UseNeighbours(std::make_unique<ModuleNeighbours>());
  engine::GameObject* rig = E().CreateObject("rig");
  engine::GameObject* object = E().CreateObject("Main Camera", rig);
  object->SetTag("MainCamera");
  object->AddComponent<engine::Camera>();
  StartFrame();
  auto module = ICameraModule::Find().lock();
  ASSERT_NE(module, nullptr);
  Step();  // adopts the camera
  auto* mover = E().CreateObject("mover")->AddComponent<Mover>();
  mover->module = module.get();
  Steps(3);
  EXPECT_EQ(rig->GetTransform().Position(), Vector3(3, 0, 0));
}

// Guards the module as scripts get it from GameManager.GetGameModule("CameraModule"): the class table,
// whose operations are called with ':' (the table comes first) as well as with '.', and whose properties
// read and write the module.
TEST_F(CameraModuleFrameTest, ScriptsCallTheModuleThroughItsTable) {
  UseNeighbours(std::make_unique<ModuleNeighbours>());
  engine::GameObject* object = E().CreateObject("Main Camera", E().CreateObject("rig"));
  object->SetTag("MainCamera");
  auto* camera = object->AddComponent<engine::Camera>();
  camera->cullingMask = 0x30;
  StartFrame();
  Step();
  engine::LuaState lua;
  lua.Start();
  engine::script::BindEngineClasses(lua.L());
  BindScene(lua.L());
  lua.DoString(R"(
    local cam = CameraModule
    cam:ActiveCamera(false)
    hiddenMask = cam:GetCamera().cullingMask
    CameraModule.ActiveCamera(true)
    cam.FovOffset = 5
    offset = cam.FovOffset
    cam:SaveFov()
    saved = cam:LoadFov()
  )",
               "test");
  auto number = [&](const char* name) {
    lua_getglobal(lua.L(), name);
    double v = lua_tonumber(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return v;
  };
  EXPECT_EQ(number("hiddenMask"), 0);
  EXPECT_EQ(camera->cullingMask, 0x30);
  EXPECT_EQ(number("offset"), 5);
  EXPECT_EQ(number("saved"), camera->fieldOfView);
}

}  // namespace
