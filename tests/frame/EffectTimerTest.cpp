#include "engine/world/Camera.h"
#include "engine/world/Renderer.h"
#include "frame/CameraScaleTimer.h"
#include "frame/CameraShakeTimer.h"
#include "frame/ICameraModule.h"
#include "frame/LinearMoveTimer.h"
#include "frame/MaterialTimer.h"
#include "frame/TimerMgr.h"
#include "tests/support/FrameFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A camera module over one camera; SaveFov remembers the camera's field of view.
class FakeCameraModule : public ICameraModule {
 public:
  engine::Camera* camera = nullptr;
  float saved = 0;
  engine::Camera* GetCamera() override { return camera; }
  void SaveFov() override { saved = camera ? camera->fieldOfView : 0.f; }
  float LoadFov() const override { return saved; }
};

class EffectTimerTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    StartFrame();
    module_ = std::make_shared<FakeCameraModule>();
    engine::GameObject* cameraObject = E().CreateObject("Main Camera");
    module_->camera = cameraObject->AddComponent<engine::Camera>();
    gm_->RegisterGameModule("CameraModule", module_);
  }

  // Ticks the manager until it is empty (at most `limit` ticks), calling `each` after every tick.
  template <class F>
  void Run(float dt, int limit, F&& each) {
    for (int i = 0; i < limit && !mgr_.Timers().empty(); ++i) {
      mgr_.OnUpdate(dt);
      each();
    }
  }

  std::shared_ptr<FakeCameraModule> module_;
  TimerMgr mgr_;
};

// Guards the zoom: linear from the module's Fov, the end value at the firing that reaches the zoom time,
// then the timer stops itself with its end hooks in that firing; a zoom back made at the same time starts
// from the field of view before the zoom in.
TEST_F(EffectTimerTest, CameraScaleZoomsAndStops) {
  module_->Fov = 60;
  module_->camera->fieldOfView = 60;
  auto zoomIn = std::make_shared<CameraScaleTimer>(0.f, 40.f, 1.f);
  auto zoomBack = std::make_shared<CameraScaleTimer>(0.f, 1.f);
  int ends = 0;
  zoomIn->EventEnd = [&] { ++ends; };
  mgr_.AddTimer(zoomIn);
  std::vector<float> fovs;
  for (int i = 0; i < 5; ++i) {
    mgr_.OnUpdate(0.25f);
    fovs.push_back(module_->Fov);
  }
  EXPECT_EQ(fovs, (std::vector<float>{60, 55, 50, 45, 40}));
  EXPECT_TRUE(zoomIn->IsFinish());
  EXPECT_EQ(ends, 1);

  mgr_.AddTimer(zoomBack);
  mgr_.OnUpdate(0.25f);  // its first firing sets its start, read when it was made
  EXPECT_EQ(module_->Fov, 60);
}

// Guards the shake: sine times an amplitude that decays to zero from its starting side and stays there,
// along the camera's up or right vector or on the field-of-view offset.
TEST_F(EffectTimerTest, CameraShakeDecaysToZero) {
  struct Case {
    eShakeType type;
    float amplitude, acceleration;
    std::vector<float> values;  // per firing, along the shaken axis
  };
  const Case cases[] = {
      {eShakeType::UpAndDown, 0.5f, -1.f, {0, 0.25f, 0, 0, 0, 0, 0, 0, 0}},
      {eShakeType::LeftAndRight, -0.5f, 1.f, {0, -0.25f, 0, 0, 0, 0, 0, 0, 0}},
      {eShakeType::ZoomInAndOut, 0.5f, -1.f, {0, 0.25f * 50, 0, 0, 0, 0, 0, 0, 0}},
  };
  module_->camera->fieldOfView = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    module_->ParentPosOffset = engine::Vector3(9.f);
    module_->FovOffset = 9;
    auto shake = std::make_shared<CameraShakeTimer>(0.f, 1.f, c.type, c.amplitude, 2.f, c.acceleration);
    mgr_.AddTimer(shake);
    std::vector<float> values;
    while (!shake->IsFinish()) {
      mgr_.OnUpdate(0.125f);
      values.push_back(c.type == eShakeType::ZoomInAndOut ? module_->FovOffset
                       : c.type == eShakeType::UpAndDown  ? module_->ParentPosOffset.y
                                                          : module_->ParentPosOffset.x);
    }
    mgr_.Clear();
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], 1e-5f) << i;
  }
}

// Guards the shake's Stop: it only zeroes the rig offset; the timer runs on and the fov offset stays.
TEST_F(EffectTimerTest, CameraShakeStopOnlyZeroesTheOffset) {
  auto shake = std::make_shared<CameraShakeTimer>(0.f, 1.f, eShakeType::UpAndDown, 0.5f, 2.f, 0.f);
  mgr_.AddTimer(shake);
  mgr_.OnUpdate(0.125f);
  mgr_.OnUpdate(0.125f);
  module_->FovOffset = 3;
  ASSERT_NE(module_->ParentPosOffset.y, 0.f);
  shake->Stop();
  EXPECT_EQ(module_->ParentPosOffset, engine::Vector3(0.f));
  EXPECT_EQ(module_->FovOffset, 3);
  EXPECT_FALSE(shake->IsFinish());
}

// Guards the move: no move at the first firing, equal steps on a line with linear easing, exactly on the
// end point when the move time is reached; a following move ends on the moved target's end point; a local
// offset keeps its length through a scaled target.
TEST_F(EffectTimerTest, LinearMoveReachesTheEndPoint) {
  engine::GameObject* object = E().CreateObject("mover");
  mgr_.AddTimer(std::make_shared<LinearMoveTimer>(0.f, 1.f, 1.f, object, nullptr, engine::Vector3(4, 0, 0), 0.f, false,
                                                  false, false));
  std::vector<float> xs;
  Run(0.25f, 10, [&] { xs.push_back(object->GetTransform().Position().x); });
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 3, 4, 4}));

  engine::GameObject* target = E().CreateObject("target");
  object->GetTransform().SetPosition(engine::Vector3(0.f));
  mgr_.AddTimer(std::make_shared<LinearMoveTimer>(0.f, 1.f, 1.f, object, target, engine::Vector3(0, 1, 0), 2.f, true,
                                                  true, false));
  int tick = 0;
  Run(0.25f, 10, [&] {
    if (++tick == 2) target->GetTransform().SetPosition(engine::Vector3(10, 0, 0));
  });
  EXPECT_EQ(object->GetTransform().Position(), engine::Vector3(10, 1, 0));

  target->GetTransform().SetLocalScale(engine::Vector3(2.f));
  mgr_.AddTimer(std::make_shared<LinearMoveTimer>(0.f, 0.f, 0.f, object, target, engine::Vector3(3, 0, 0), 0.f, false,
                                                  false, true));
  Run(0.25f, 3, [] {});
  EXPECT_EQ(object->GetTransform().Position(), engine::Vector3(13, 0, 0));
}

// Guards the material change: the start value at the first firing, linear to the end over the change time,
// then held; the four-component form; a change time of 0 sets the end value; no renderer, no change.
TEST_F(EffectTimerTest, MaterialPropertyChanges) {
  engine::GameObject* object = E().CreateObject("glow");
  auto* renderer = object->AddComponent<engine::Renderer>();
  renderer->SetMaterial(std::make_shared<engine::Material>("m"));
  mgr_.AddTimer(std::make_shared<MaterialTimer>(0.f, 1.f, 0.5f, object, "_Alpha", 0.f, 1.f));
  std::vector<float> alphas;
  Run(0.25f, 10, [&] { alphas.push_back(renderer->material()->GetFloat("_Alpha", -1)); });
  EXPECT_EQ(alphas, (std::vector<float>{0, 0.5f, 1, 1, 1, 1}));

  mgr_.AddTimer(std::make_shared<MaterialTimer>(0.f, 1.f, 1.f, object, "_Color", engine::Vector4(0.f),
                                                engine::Vector4(4, 8, 0, 1)));
  mgr_.OnUpdate(0.25f);
  mgr_.OnUpdate(0.25f);
  EXPECT_EQ(renderer->material()->GetVector("_Color"), engine::Vector4(1, 2, 0, 0.25f));
  mgr_.Clear();

  mgr_.AddTimer(std::make_shared<MaterialTimer>(0.f, 0.f, 0.f, object, "_Fade", 2.f, 5.f));
  mgr_.OnUpdate(0.25f);
  EXPECT_EQ(renderer->material()->GetFloat("_Fade"), 5.f);

  engine::GameObject* bare = E().CreateObject("bare");
  mgr_.AddTimer(std::make_shared<MaterialTimer>(0.f, 0.f, 1.f, bare, "_Fade", 2.f, 5.f));
  mgr_.OnUpdate(0.25f);
  EXPECT_FALSE(bare->GetComponent<engine::Renderer>());
}

}  // namespace
