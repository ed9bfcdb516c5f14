#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "engine/world/Triggers.h"
#include "scene/AdjustSplitCamera.h"
#include "scene/BgTrigger.h"
#include "scene/CameraNearPlane.h"
#include "scene/DisableGo.h"
#include "scene/NodeRange.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vector3;

class SceneUtilitiesTest : public testing_support::EngineFixture {};

// Guards the near-plane projection: a point behind the near plane moves onto it along the camera's forward
// axis; a point already in front reports false with zero.
TEST_F(SceneUtilitiesTest, NearPlaneProjectsPointsBehindIt) {
  engine::GameObject* eye = E().CreateObject("eye");
  eye->GetTransform().SetPosition({0, 0, -10});
  eye->GetTransform().SetEulerAngles({0, 90, 0});  // looking along +x
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->nearClipPlane = 0.5f;
  CameraNearPlane plane(*camera);
  Vector3 projected(9.f);
  EXPECT_TRUE(plane.ProjectPoint({-3, 2, -7}, projected));
  EXPECT_NEAR(glm::distance(projected, Vector3(0.5f, 2, -7)), 0.f, 1e-4f);
  EXPECT_FALSE(plane.ProjectPoint({4, 2, -7}, projected));
  EXPECT_EQ(projected, Vector3(0.f));
}

// Guards the range volumes: Circle with length 0 but a y length gets a box, a node scaled by 2 gets a
// quarter of the length as radius, a length of 0 removes the volume and a rebuild makes the box again;
// every volume is a trigger.
TEST_F(SceneUtilitiesTest, NodeRangeBuildsItsVolume) {
  engine::GameObject* node = E().CreateObject("node");
  node->GetTransform().SetLocalScale(Vector3(2.f));
  auto* range = node->AddComponent<NodeRange>();
  range->SetRangeLength(8, 4, 6);
  auto* sphere = dynamic_cast<engine::SphereCollider*>(range->Volume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_FLOAT_EQ(sphere->radius, 2.f);
  EXPECT_TRUE(sphere->isTrigger);

  range->SetRangeType(1);
  auto* box = dynamic_cast<engine::BoxCollider*>(range->Volume());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, Vector3(2, 3, 4));
  EXPECT_EQ(node->GetComponent<engine::SphereCollider>(), nullptr);

  range->SetRangeLength(0, 4, 6);
  EXPECT_EQ(range->Volume(), nullptr);
  EXPECT_EQ(node->GetComponent<engine::Collider>(), nullptr);
  range->SetRangeType(0);
  range->ReCreateCollider();
  EXPECT_NE(dynamic_cast<engine::BoxCollider*>(range->Volume()), nullptr);
  EXPECT_EQ(range->GetRangeLength(), 0.f);
}

// Guards the split camera: on a 2:1 screen with the 1334 x 750 design the viewport is narrowed and
// centred; on a 4:3 screen the field of view is widened instead; either happens once.
TEST_F(SceneUtilitiesTest, SplitCameraPillarboxesOrWidens) {
  const float design = 1334.f / 750.f;
  E().App().screenWidth = 1500;
  E().App().screenHeight = 750;
  auto* wide = E().CreateObject("wide")->AddComponent<engine::Camera>();
  auto* wideFix = wide->GetGameObject().AddComponent<AdjustSplitCamera>();
  Step();
  EXPECT_NEAR(wide->rect.width, design / 2.f, 1e-5f);
  EXPECT_NEAR(wide->rect.x, (1.f - design / 2.f) / 2.f, 1e-5f);
  EXPECT_EQ(wide->fieldOfView, 60.f);
  EXPECT_TRUE(wideFix->isAdjust);
  wideFix->Adjust();
  EXPECT_NEAR(wide->rect.width, design / 2.f, 1e-5f);

  E().App().screenWidth = 1000;
  auto* narrow = E().CreateObject("narrow")->AddComponent<engine::Camera>();
  narrow->GetGameObject().AddComponent<AdjustSplitCamera>();
  Step();
  float expected = 2.f * std::atan(design * std::tan(30.f * engine::kDeg2Rad) / (4.f / 3.f)) * engine::kRad2Deg;
  EXPECT_NEAR(narrow->fieldOfView, expected, 1e-3f);
  EXPECT_EQ(narrow->rect, (engine::Rect{0, 0, 1, 1}));
}

// Guards the background leapfrog: the player entering the trigger under one plane sends the other plane
// 100 units ahead of it, and so on; a collider not tagged "Player" moves nothing.
TEST_F(SceneUtilitiesTest, BackgroundPlanesLeapfrogBy100) {
  engine::TriggerReports reports(E());
  auto plane = [&](const char* tag, float z) {
    engine::GameObject* p = E().CreateObject(tag);
    p->SetTag(tag);
    p->GetTransform().SetLocalPosition({0, 0, z});
    engine::GameObject* trigger = E().CreateObject("trigger", p);
    trigger->GetTransform().SetLocalPosition({0, 0, 50});
    trigger->AddComponent<engine::BoxCollider>()->isTrigger = true;
    trigger->AddComponent<BgTrigger>();
    return p;
  };
  engine::GameObject* one = plane("Plane_1", 0);
  engine::GameObject* two = plane("Plane_2", 100);
  engine::GameObject* player = E().CreateObject("player");
  player->AddComponent<engine::BoxCollider>();
  player->AddComponent<engine::Rigidbody>();
  player->GetTransform().SetPosition({0, 0, 150});
  Step();
  EXPECT_EQ(one->GetTransform().LocalPosition().z, 0.f);  // untagged so far
  player->SetTag("Player");
  player->GetTransform().SetPosition({0, 0, 20});
  Step();
  player->GetTransform().SetPosition({0, 0, 150});
  Step();
  EXPECT_EQ(one->GetTransform().LocalPosition().z, 200.f);
  player->GetTransform().SetPosition({0, 0, 250});
  Step();
  EXPECT_EQ(two->GetTransform().LocalPosition().z, 300.f);
  EXPECT_EQ(one->GetTransform().LocalPosition().z, 200.f);
}

// Guards the start-time deactivator: every listed object (by reference or scene path) is off once it
// starts; a missing path is reported.
TEST_F(SceneUtilitiesTest, DisableGoTurnsItsObjectsOff) {
  engine::GameObject* a = E().CreateObject("a");
  engine::GameObject* b = E().CreateObject("b");
  auto* off = E().CreateObject("off")->AddComponent<DisableGo>();
  off->objects.emplace_back(a);
  off->objectPaths = {"b", "missing"};
  Step();
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "no object \"missing\""), 1);
}

}  // namespace
