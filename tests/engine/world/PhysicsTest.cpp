#include "engine/world/Physics.h"
#include "engine/core/Layers.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class PhysicsTest : public testing_support::EngineFixture {};

TEST_F(PhysicsTest, RaysHitBoxesAndSpheres) {
  GameObject* box = E().CreateObject("box");
  box->GetTransform().SetLocalPosition({0, 0, 10});
  box->AddComponent<BoxCollider>()->size = {2, 2, 2};
  GameObject* ball = E().CreateObject("ball");
  ball->GetTransform().SetLocalPosition({0, 0, 20});
  ball->GetTransform().SetLocalScale({2, 2, 2});
  ball->AddComponent<SphereCollider>();  // radius 0.5 scaled by 2

  Ray ray{{0, 0, 0}, {0, 0, 1}};
  auto hits = Physics::RaycastAll(ray);
  ASSERT_EQ(hits.size(), 2u);
  RaycastHit nearest;
  ASSERT_TRUE(Physics::Raycast(ray, nearest));
  EXPECT_EQ(&nearest.collider->GetGameObject(), box);
  EXPECT_NEAR(nearest.distance, 9.f, 1e-4);
  EXPECT_EQ(Physics::RaycastAll(ray, 15.f).size(), 1u);

  ball->SetActive(false);
  EXPECT_EQ(Physics::RaycastAll(ray).size(), 1u);
  EXPECT_TRUE(Physics::RaycastAll({{5, 0, 0}, {0, 0, 1}}).empty());
}

// A rotated box is hit where it really is, not where its unrotated bounds would be.
TEST_F(PhysicsTest, RotatedBox) {
  GameObject* box = E().CreateObject("box");
  box->GetTransform().SetLocalPosition({0, 0, 10});
  box->GetTransform().SetLocalEulerAngles({0, 45, 0});
  box->AddComponent<BoxCollider>()->size = {2, 2, 2};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_NEAR(hit.distance, 10.f - std::sqrt(2.f), 1e-3);
  EXPECT_TRUE(Physics::Raycast({{1.3f, 0, 0}, {0, 0, 1}}, hit));  // outside the unrotated box
  EXPECT_FALSE(Physics::Raycast({{1.5f, 0, 0}, {0, 0, 1}}, hit));
}

// Guards the masks the map scenes' taps use: a mask made from layer names keeps only those layers (unknown
// names add nothing), and the default mask passes over "Ignore Raycast" to the object behind.
TEST_F(PhysicsTest, MasksByLayerName) {
  GameObject* near = E().CreateObject("near");
  near->GetTransform().SetLocalPosition({0, 0, 5});
  near->AddComponent<BoxCollider>();
  near->SetLayer(Layers::NameToLayer("Ignore Raycast"));
  GameObject* far = E().CreateObject("far");
  far->GetTransform().SetLocalPosition({0, 0, 500});
  far->AddComponent<BoxCollider>();
  far->SetLayer(Layers::NameToLayer("Character"));

  EXPECT_EQ(Layers::GetMask({"Character", "no such layer", "UI"}), (1 << 8) | (1 << 5));
  EXPECT_EQ(Layers::GetMask({}), 0);
  Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), Physics::kDefaultRaycastLayers));
  EXPECT_EQ(&hit.collider->GetGameObject(), far);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(&hit.collider->GetGameObject(), near);
  EXPECT_FALSE(Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), Layers::GetMask({"UI"})));
}

}  // namespace
