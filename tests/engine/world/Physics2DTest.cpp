#include "engine/world/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/Physics.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class Physics2DTest : public testing_support::EngineFixture {
 protected:
  BoxCollider2D* Box(const char* name, Vector3 at, Vector2 size, int layer, Vector3 scale = Vector3(1.f)) {
    GameObject* o = E().CreateObject(name);
    o->GetTransform().SetLocalPosition(at);
    o->GetTransform().SetLocalScale(scale);
    o->SetLayer(layer);
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    return box;
  }
};

// Guards the screen-frame cast: the first box along the segment wins, by the box's scaled size, whatever
// its z; boxes off the mask, disabled or beyond the end are not hit, and no hit is an empty result.
TEST_F(Physics2DTest, LinecastFindsTheFirstBoxOnTheMask) {
  BoxCollider2D* near = Box("near", {5, 0, 3}, {1, 10}, 5, {2, 1, 1});  // x 4..6 after the scale
  BoxCollider2D* far = Box("far", {8, 0, 0}, {1, 10}, 5);
  Box("otherLayer", {2, 0, 0}, {1, 10}, 0);

  RaycastHit2D hit = Physics2D::Linecast({0, 0}, {10, 0}, 1 << 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.point.x, 4.f, 1e-4f);
  EXPECT_NEAR(hit.fraction, 0.4f, 1e-4f);
  EXPECT_NEAR(hit.distance, 4.f, 1e-4f);
  EXPECT_EQ(Physics2D::Linecast({0, 0}, {10, 0}).collider->Name(), "otherLayer");

  near->SetEnabled(false);
  EXPECT_EQ(Physics2D::Linecast({0, 0}, {10, 0}, 1 << 5).collider, far);
  EXPECT_FALSE(Physics2D::Linecast({0, 0}, {7, 0}, 1 << 5));
  // From inside a box the hit is at the start.
  hit = Physics2D::Linecast({8, 1}, {0, 1}, 1 << 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.fraction, 0.f);
  EXPECT_EQ(hit.point, Vector2(8, 1));
}

// Guards switching the colliders of a subtree: only active objects' colliders change.
TEST_F(Physics2DTest, CollidersUnderANodeSwitchTogether) {
  GameObject* root = E().CreateObject("root");
  GameObject* shown = E().CreateObject("shown", root);
  GameObject* hidden = E().CreateObject("hidden", root);
  auto* a = shown->AddComponent<BoxCollider>();
  auto* b = E().CreateObject("deep", shown)->AddComponent<SphereCollider>();
  auto* c = hidden->AddComponent<BoxCollider>();
  hidden->SetActive(false);
  Physics::SetCollidersEnabled(*root, false);
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(b->Enabled());
  EXPECT_TRUE(c->Enabled());
  Physics::SetCollidersEnabled(*root, true);
  EXPECT_TRUE(a->Enabled() && b->Enabled());
}

}  // namespace
