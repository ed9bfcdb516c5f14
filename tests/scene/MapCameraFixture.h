#pragma once

#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"
#include "scene/CameraModule.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "tests/support/FrameFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

inline void ExpectNear(const engine::Vector3& got, const engine::Vector3& want, const char* what = "",
                       float tolerance = 1e-3f) {
  EXPECT_NEAR(glm::distance(got, want), 0.f, tolerance) << what << " got " << got.x << "," << got.y << "," << got.z
                                                        << " want " << want.x << "," << want.y << "," << want.z;
}

// A started frame with the real camera module over a main camera without a rig, a player node, and a scene
// control node with the player holder and the follow camera.
class MapCameraFixture : public FrameFixture {
 protected:
  void SetUp() override {
    StartFrame();
    module_ = std::make_shared<CameraModule>();
    gm_->RegisterGameModule("CameraModule", module_);
    engine::GameObject* eye = E().CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    camera_ = eye->AddComponent<engine::Camera>();
    module_->GetCamera();
    player_ = E().CreateObject("player");
    control_ = E().CreateObject("SceneCtrl");
    holder_ = control_->AddComponent<HeadLookCameraConfigObj>();
    follow_ = control_->AddComponent<HeadLookCamera>();
  }
  HeadLookCameraConfig& PlayerSetting() { return *holder_->m_Config; }

  std::shared_ptr<CameraModule> module_;
  engine::Camera* camera_ = nullptr;
  engine::GameObject* player_ = nullptr;
  engine::GameObject* control_ = nullptr;
  HeadLookCameraConfigObj* holder_ = nullptr;
  HeadLookCamera* follow_ = nullptr;
};

}  // namespace testing_support
