#include "engine/world/Triggers.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

// Writes down what it hears, with the other collider's object name.
class Listener : public Component, public TriggerReceiver {
 public:
  std::vector<std::string> heard;
  void OnTriggerEnter(Collider& other) override { heard.push_back("enter " + other.Name()); }
  void OnTriggerStay(Collider& other) override { heard.push_back("stay " + other.Name()); }
  void OnTriggerExit(Collider& other) override { heard.push_back("exit " + other.Name()); }
};

class TriggersTest : public testing_support::EngineFixture {
 protected:
  TriggersTest() {
    player_ = E().CreateObject("player");
    auto* capsule = player_->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.5f;
    capsule->height = 1.7f;
    capsule->center = {0, 0.85f, 0};
    player_->AddComponent<Rigidbody>()->useGravity = false;
    listener_ = player_->AddComponent<Listener>();
    area_ = E().CreateObject("area");
    area_->GetTransform().SetPosition({5, 0, 0});
    auto* box = area_->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
  }
  void MoveTo(float x) { player_->GetTransform().SetPosition({x, 0, 0}); }

  TriggerReports reports_{E()};
  GameObject* player_;
  GameObject* area_;
  Listener* listener_;
};

// Walking into an area, standing in it and leaving it reports enter once, stay each frame, exit once.
TEST_F(TriggersTest, EnterStayExit) {
  Step();
  EXPECT_TRUE(listener_->heard.empty());
  MoveTo(3.7f);  // capsule reaches x 4.2, the box begins at 4
  Step();
  Step();
  MoveTo(8);
  Step();
  Step();
  EXPECT_EQ(listener_->heard, (std::vector<std::string>{"enter area", "stay area", "stay area", "exit area"}));
}

// The other side hears too, about the player's collider.
TEST_F(TriggersTest, BothSidesHear) {
  auto* other = area_->AddComponent<Listener>();
  MoveTo(5);
  Step();
  EXPECT_EQ(other->heard, (std::vector<std::string>{"enter player", "stay player"}));
}

// Two triggers without a body between them, or a deactivated area, report nothing; a deactivation ends the
// pair without an exit.
TEST_F(TriggersTest, NoBodyOrInactiveNoReport) {
  player_->GetComponent<Rigidbody>()->SetEnabled(false);
  Object* body = player_->GetComponent<Rigidbody>();
  E().DestroyImmediate(body);
  MoveTo(5);
  Step();
  EXPECT_TRUE(listener_->heard.empty());
  player_->AddComponent<Rigidbody>();
  Step();
  area_->SetActive(false);
  Step();
  EXPECT_EQ(listener_->heard, (std::vector<std::string>{"enter area", "stay area"}));
}

// Shape overlaps: a rotated box, a sphere and the capsule's rounded ends.
TEST_F(TriggersTest, ShapeOverlaps) {
  auto* box = area_->GetComponent<BoxCollider>();
  auto* capsule = player_->GetComponent<CapsuleCollider>();
  MoveTo(3.3f);  // 0.2 short of the box face
  EXPECT_FALSE(TriggerReports::Overlap(*capsule, *box));
  area_->GetTransform().SetEulerAngles({0, 45, 0});  // a corner now points at the capsule: 5 - 1.414 = 3.59
  MoveTo(3.f);
  EXPECT_FALSE(TriggerReports::Overlap(*capsule, *box));
  MoveTo(3.2f);
  EXPECT_TRUE(TriggerReports::Overlap(*capsule, *box));
  GameObject* ball = E().CreateObject("ball");
  ball->GetTransform().SetPosition({3.2f, 2.4f, 0});  // above the capsule's top at 1.7
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->radius = 0.6f;
  EXPECT_FALSE(TriggerReports::Overlap(*capsule, *sphere));
  sphere->radius = 0.8f;
  EXPECT_TRUE(TriggerReports::Overlap(*capsule, *sphere));
}

// A ray hits a capsule on its body and on its rounded top.
TEST_F(TriggersTest, RaysHitCapsules) {
  auto* capsule = player_->GetComponent<CapsuleCollider>();
  EXPECT_NEAR(capsule->Intersect({{-5, 0.85f, 0}, {1, 0, 0}}), 4.5f, 1e-4);
  EXPECT_NEAR(capsule->Intersect({{0, 5, 0}, {0, -1, 0}}), 3.3f, 1e-4);
  EXPECT_LT(capsule->Intersect({{-5, 0.85f, 0.6f}, {1, 0, 0}}), 0.f);
}

}  // namespace
