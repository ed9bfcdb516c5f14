#pragma once

#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "engine/world/Physics.h"
#include "frame/DelayLuaFun.h"
#include "tests/maps/TouchSteps.h"
#include "tests/scene/DollFixture.h"

#include <string>
#include <vector>

namespace testing_support {

// A UI check the test sets: whether the finger is over UI, and the UI object found there by which raycaster.
class FakeUI : public UIHitTest {
 public:
  bool over = false;
  engine::GameObject* element = nullptr;
  std::string raycaster = "UIRoot";
  bool IsPointerOverUI(engine::Vector2) const override { return over; }
  engine::GameObject* Selected() const override { return nullptr; }
  std::vector<Hit> RaycastAll(engine::Vector2) const override {
    if (!over) return {};
    return {Hit{element, raycaster}};
  }
};

// The doll stage with the gesture manager on injected touches (160 dpi), a fake UI check and the main
// camera at the origin looking along +z over a 1280 x 720 screen.
class MapsFixture : public DollFixture {
 protected:
  void SetUp() override {
    DollFixture::SetUp();
    E().App().dpi = 160;
    Gestra::instance();
    Gestra::SetUIHitTest(&ui_);
    camera_ = MakeMainCamera();
    // The tests place the camera themselves.
    if (auto module = std::dynamic_pointer_cast<CameraModule>(ICameraModule::Find().lock())) module->Enable = false;
    DelayLuaFun::ClearTime();
  }
  void TearDown() override {
    Gestra::removeAllGestureRecognizers();
    Gestra::SetUIHitTest(nullptr);
    DollFixture::TearDown();
  }
  void Tap(engine::Vector2 at) { touch_.Tap(at); }
  // A one-finger drag in steps, one a frame.
  void Drag(engine::Vector2 from, engine::Vector2 step, int steps) { touch_.Drag(from, step, steps); }
  // A box collider of `size` at `at`.
  engine::GameObject* Box(const char* name, engine::Vector3 at, engine::Vector3 size,
                          engine::GameObject* parent = nullptr) {
    engine::GameObject* o = E().CreateObject(name, parent);
    o->GetTransform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->size = size;
    return o;
  }

  engine::Input input_{E()};
  TouchSteps touch_{input_, [this] { Step(); }};
  FakeUI ui_;
  engine::Camera* camera_ = nullptr;
};

}  // namespace testing_support
