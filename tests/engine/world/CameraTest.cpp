#include "engine/world/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/Material.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::Vector3;

class CameraTest : public testing_support::EngineFixture {
 protected:
  Camera* Make(bool ortho) {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    auto* cam = E().CreateObject("Cam")->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 3.75f;
    cam->fieldOfView = 60.f;
    return cam;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Guards the orthographic screen mapping: the screen centre is the camera axis and the top edge is at size.
TEST_F(CameraTest, OrthographicScreenWorldRoundTrip) {
  Camera* cam = Make(true);
  cam->GetTransform().SetPosition({0, 0, -10});
  ExpectNear(cam->ScreenToWorldPoint({667, 375, 10}), {0, 0, 0});
  ExpectNear(cam->ScreenToWorldPoint({667, 750, 10}), {0, 3.75f, 0});
  ExpectNear(cam->ScreenToWorldPoint({1334, 375, 10}), {3.75f * 1334 / 750, 0, 0});
  ExpectNear(cam->WorldToScreenPoint({1, 2, 5}), {667 + 100, 375 + 200, 15}, 1e-2f);
  engine::Ray ray = cam->ScreenPointToRay({0, 0, 0});
  ExpectNear(ray.direction, {0, 0, 1});
  ExpectNear(ray.origin, {-3.75f * 1334 / 750, -3.75f, -10 + 0.3f});
}

// Guards the perspective mapping, viewport rects and the camera's rotation being honoured.
TEST_F(CameraTest, PerspectiveAndViewport) {
  Camera* cam = Make(false);
  cam->GetTransform().SetEulerAngles({0, 90, 0});  // looks along +x
  float half = 10 * std::tan(30 * engine::kDeg2Rad);
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 1.f, 10}), {10, half, 0});
  Vector3 v = cam->WorldToViewportPoint({10, half, 0});
  ExpectNear(v, {0.5f, 1.f, 10});
  engine::Ray ray = cam->ScreenPointToRay({667, 375, 0});
  ExpectNear(ray.direction, {1, 0, 0});
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(cam->pixelRect().x, 667);
  EXPECT_NEAR(cam->aspect(), 667.f / 750, 1e-5f);
  ExpectNear(cam->ScreenToViewportPoint({667 + 333.5f, 375, 1}), {0.5f, 0.5f, 1});
}

// Guards the main-camera lookup and the depth order of all cameras.
TEST_F(CameraTest, MainAndDepthOrder) {
  Camera* a = Make(true);
  a->depth = 10;
  Camera* b = Make(false);
  b->depth = -50;
  EXPECT_EQ(Camera::main(), nullptr);
  b->GetGameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], b);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

// Guards the shader globals store.
TEST(ShaderGlobals, StoreAndRead) {
  engine::Shader::ClearGlobals();
  engine::Matrix4x4 m(2.f);
  EXPECT_FALSE(engine::Shader::GetGlobalMatrix("_M", m));
  engine::Shader::SetGlobalMatrix("_M", engine::Matrix4x4(3.f));
  ASSERT_TRUE(engine::Shader::GetGlobalMatrix("_M", m));
  EXPECT_EQ(m[0][0], 3.f);
  engine::Shader::SetGlobalFloatArray("_A", {1, 2, 3});
  EXPECT_EQ(engine::Shader::GetGlobalFloatArray("_A").size(), 3u);
}

// Guards the camera-aligned offsets of the map scenes: an offset through a turned and scaled camera takes
// no translation but the scale, and comes back the same.
TEST_F(CameraTest, VectorsThroughATransformIgnoreItsPosition) {
  engine::GameObject* eye = E().CreateObject("eye");
  eye->GetTransform().SetLocalPosition({100, 50, 3});
  eye->GetTransform().SetLocalEulerAngles({0, 90, 0});
  eye->GetTransform().SetLocalScale({2, 2, 2});
  Vector3 local = eye->GetTransform().InverseTransformVector({1, 0, 0});
  EXPECT_NEAR(glm::distance(local, Vector3(0, 0, 0.5f)), 0.f, 1e-5f);
  Vector3 back = eye->GetTransform().TransformVector(local);
  EXPECT_NEAR(glm::distance(back, Vector3(1, 0, 0)), 0.f, 1e-5f);
}

}  // namespace
