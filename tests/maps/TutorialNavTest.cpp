#include "maps/TutorialNav.h"

#include "engine/assets/Asset.h"
#include "engine/world/Navigation.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/GameObjectPool.h"
#include "tests/maps/StoryFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using engine::Vector3;

// Cells from corners: the counts per segment, their places, the heights and the last corner left bare.
TEST(TutorialNavCellsTest, CellsAlongSegments) {
  const struct {
    const char* name;
    std::vector<Vector3> corners;
    float distance, height;
    std::vector<Vector3> cells;
  } cases[] = {
      {"4.4 gives two", {{0, 0, 0}, {4.4f, 0, 0}}, 1.5f, -1, {{0, 0, 0}, {2.2f, 0, 0}}},
      {"1.0 gives one", {{0, 0, 0}, {0, 0, 1}}, 1.5f, -1, {{0, 0, 0}}},
      {"one corner draws nothing", {{1, 0, 1}}, 1.5f, -1, {}},
      {"own heights", {{0, 1, 0}, {0, 1, 2}, {0, 3, 2}}, 1.f, -1, {{0, 1, 0}, {0, 1, 1}, {0, 1, 2}, {0, 2, 2}}},
      {"height 0.2", {{0, 1, 0}, {3, 5, 0}}, 1.5f, 0.2f, {{0, 0.2f, 0}, {1.5f, 0.2f, 0}}},
      {"no spacing", {{0, 0, 0}, {3, 0, 0}}, 0.f, -1, {{0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector3> cells;
    std::vector<Vector3> facing;
    TutorialNav::PlaceCells(c.corners.data(), static_cast<int>(c.corners.size()), c.distance, c.height,
                            [&](const Vector3& at, const engine::Quaternion& q) {
                              cells.push_back(at);
                              facing.push_back(q * Vector3(0, 0, 1));
                            });
    ASSERT_EQ(cells.size(), c.cells.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_LT(glm::length(cells[i] - c.cells[i]), 1e-4f) << i;
    if (c.height >= 0) {
      for (const Vector3& f : facing) EXPECT_NEAR(f.y, 0.f, 1e-5f);
    }
  }
}

// A path of 33 corners is cut to its first 32: the cells end at the 31st segment's start.
TEST(TutorialNavCellsTest, LongPathsStopAtTheThirtySecondCorner) {
  std::vector<Vector3> path;
  for (int i = 0; i < 33; ++i) path.push_back({static_cast<float>(i), 0, 0});
  std::array<Vector3, TutorialNav::kMaxCorners> corners{};
  ASSERT_EQ(TutorialNav::CopyCorners(path, corners), 32);
  std::vector<float> xs;
  TutorialNav::PlaceCells(corners.data(), 32, 1.f, -1,
                          [&](const Vector3& at, const engine::Quaternion&) { xs.push_back(at.x); });
  ASSERT_EQ(xs.size(), 31u);
  EXPECT_FLOAT_EQ(xs.back(), 30);
}

// The own player on a 40 x 40 floor, the cell template "Arrow" answered when the test says.
class TutorialNavTest : public testing_support::StoryFixture {
 protected:
  void SetUp() override {
    engine::RegisterWorldComponentTypes();
    StartStory({});
    bundles_->templates["Arrow"] =
        std::make_shared<engine::GameObjectTemplate>("Arrow", nlohmann::json{{"name", "Arrow"}});
    engine::GameObject* floor = E().CreateObject("floor");
    floor->GetTransform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<engine::NavMeshSource>()->size = {40, 0.2f, 40};
    nav_.Build();
    player_ = E().CreateObject("OwnPlayer");
    agent_ = player_->AddComponent<engine::NavMeshAgent>();
    target_ = E().CreateObject("Target");
    TutorialNav::SetOwnPlayerAgentSource([this] { return town_ ? agent_ : nullptr; });
  }
  // The cells out of the pool, by position.
  std::vector<Vector3> Cells() {
    std::vector<Vector3> out;
    if (GameBase::GameObjectPool* pool = TutorialNav::Instance()->Pool())
      pool->ForEach([&](engine::GameObject* o) { out.push_back(o->GetTransform().Position()); }, true);
    return out;
  }

  engine::Navigation nav_{E()};
  engine::GameObject* player_ = nullptr;
  engine::NavMeshAgent* agent_ = nullptr;
  engine::GameObject* target_ = nullptr;
  bool town_ = true;
};

// A straight path of 4.4 draws two cells once the pool has come; moving the player five times while the pool
// still loads asks for it once, and each move redraws the trail in place of the old one.
TEST_F(TutorialNavTest, DrawsAlongThePathAndRedrawsOnMoves) {
  target_->GetTransform().SetPosition({4.4f, 0, 0});
  TutorialNav* nav = TutorialNav::Instance();
  ASSERT_EQ(nav->Name(), "__TutorialNav");
  Run("TutorialNav.Instance:SetTarget('Arrow', 'Target')");
  Step();
  for (int i = 0; i < 5; ++i) {
    agent_->Warp({0, 0, 0.01f * static_cast<float>(i + 1)});
    Step();
  }
  EXPECT_EQ(bundles_->pending.size(), 1u);
  bundles_->AnswerAll();
  Steps(2);
  std::vector<Vector3> cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_NEAR(cells[0].x, 0, 0.1f);
  EXPECT_NEAR(cells[1].x, 2.2f, 0.1f);
  EXPECT_NEAR(cells[0].y, 0, 0.1f);

  Run("TutorialNav.Instance.ArrowHeight = 0.2");
  agent_->Warp({0, 0, -0.5f});
  Steps(2);
  cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  for (const Vector3& c : cells) EXPECT_FLOAT_EQ(c.y, 0.2f);
  EXPECT_EQ(bundles_->pending.size(), 0u);

  // Hiding returns every cell; outside the town only the object is shown again.
  nav->Hide();
  EXPECT_TRUE(Cells().empty());
  town_ = false;
  nav->SetTarget("Arrow", "Target");
  Steps(2);
  EXPECT_TRUE(nav->GetGameObject().ActiveSelf());
  EXPECT_TRUE(Cells().empty());
  nav->SetTarget("Arrow", "Nowhere");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "target is null."), 1);
}

// The look-at turns about the vertical axis only and stops on request.
TEST_F(TutorialNavTest, LookAtTurnsAboutTheVerticalOnly) {
  auto* look = E().CreateObject("Pointer")->AddComponent<TutorialLookAt>();
  target_->GetTransform().SetPosition({5, 5, 5});
  look->LookAt("Target");
  Step();
  Vector3 euler = look->GetTransform().LocalEulerAngles();
  EXPECT_NEAR(euler.x, 0, 1e-3f);
  EXPECT_NEAR(euler.z, 0, 1e-3f);
  EXPECT_NEAR(euler.y, 45, 1e-2f);
  look->StopLookAt();
  target_->GetTransform().SetPosition({-5, 0, 0});
  Step();
  EXPECT_NEAR(look->GetTransform().LocalEulerAngles().y, 45, 1e-2f);
  look->LookAt("");
  EXPECT_FALSE(look->Following());
  look->GetTransform().SetLocalScale({2, 2, 2});
  look->ResetTransform();
  EXPECT_EQ(look->GetTransform().LocalScale(), Vector3(1.f));
}

}  // namespace
