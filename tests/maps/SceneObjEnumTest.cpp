#include "maps/RayHitComparer.h"
#include "maps/SceneObjEnum.h"

#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Tapped objects are recognised by exact node names: a near miss in case or the count must not match.
TEST(SceneObjEnumTest, NamesMapToPointsExactly) {
  const struct {
    const char* name;
    bool found;
    int value;
  } cases[] = {
      {"PF_Arena", true, 4},          {"Npc_3", true, 23},    {"Other_StatueAnchor", true, 29}, {"None", false, 0},
      {"SceneFuncObj_Num", false, 0}, {"pf_arena", false, 0}, {"PF_Arena ", false, 0},          {"", false, 0},
  };
  for (const auto& c : cases) {
    SceneObjEnum value = SceneObjEnum::PF_Home;
    EXPECT_EQ(SceneObjEnumFromName(c.name, value), c.found) << c.name;
    EXPECT_EQ(static_cast<int>(value), c.value) << c.name;
  }
}

// A value from a script without a name still names a node, by its decimal text.
TEST(SceneObjEnumTest, NamesAndRoots) {
  EXPECT_EQ(SceneObjEnumName(SceneObjEnum::Other_Door), "Other_Door");
  EXPECT_EQ(SceneObjEnumName(static_cast<SceneObjEnum>(31)), "31");
  EXPECT_EQ(SceneObjEnumName(static_cast<SceneObjEnum>(-2)), "-2");
  EXPECT_EQ(SceneObjRootName(SceneObjEnum::PF_AwakeWay), "PF_root");
  EXPECT_EQ(SceneObjRootName(SceneObjEnum::AF_Arena), "AF_root");
  EXPECT_EQ(SceneObjRootName(SceneObjEnum::Npc_5), "Npc_root");
  EXPECT_EQ(SceneObjRootName(SceneObjEnum::Other_Born0), "Other_root");
  EXPECT_EQ(SceneObjRootName(SceneObjEnum::SceneFuncObj_Num), "");
  EXPECT_STREQ(SceneClickObjTypeEnumName(SceneClickObjTypeEnum::OtherPet), "OtherPet");
  EXPECT_STREQ(LoadModelTypeName(LoadModelType::Npc), "Npc");
}

class RayHitComparerTest : public testing_support::EngineFixture {};

// Taps report hits nearest first; equal distances keep one order from run to run.
TEST_F(RayHitComparerTest, SortsNearestFirstAndTiesByObject) {
  auto* a = E().CreateObject("A")->AddComponent<engine::BoxCollider>();
  auto* b = E().CreateObject("B")->AddComponent<engine::BoxCollider>();
  auto* c = E().CreateObject("C")->AddComponent<engine::BoxCollider>();
  std::vector<engine::RaycastHit> hits = {{c, {}, 2.f}, {b, {}, 1.f}, {a, {}, 2.f}};
  RayHitComparer::Sort(hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, b);
  const bool aFirst = a->GetGameObject().InstanceId() < c->GetGameObject().InstanceId();
  EXPECT_EQ(hits[1].collider, aFirst ? a : c);
  EXPECT_EQ(RayHitComparer::Comparer.Compare(hits[1], hits[1]), 0);
  std::vector<engine::RaycastHit> reversed = {hits[2], hits[1], hits[0]};
  RayHitComparer::Sort(reversed);
  EXPECT_EQ(reversed[1].collider, hits[1].collider);
}

}  // namespace
