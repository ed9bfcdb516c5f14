#include "engine/world/Navigation.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <limits>

namespace {

using namespace engine;

// A 20 x 20 floor with its top at y = 0 and a wall across x = 0 from z = -6 to z = 6, 3 high.
class NavigationTest : public testing_support::EngineFixture {
 protected:
  NavigationTest() {
    AddBox("floor", {0, -0.1f, 0}, {20, 0.2f, 20}, true);
    AddBox("wall", {0, 1.5f, 0}, {1, 3, 12}, false);
  }
  void AddBox(const char* name, Vector3 at, Vector3 size, bool walkable) {
    GameObject* o = E().CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* s = o->AddComponent<NavMeshSource>();
    s->size = size;
    s->walkable = walkable;
  }
  NavMeshAgent* MakeAgent(Vector3 at) {
    GameObject* o = E().CreateObject("agent");
    o->GetTransform().SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    a->radius = 0.1f;
    a->speed = 2;
    a->acceleration = 100;
    return a;
  }
  static float Length(const std::vector<Vector3>& corners) {
    float l = 0;
    for (size_t i = 1; i < corners.size(); ++i) l += glm::length(corners[i] - corners[i - 1]);
    return l;
  }

  Navigation nav_{E()};
};

// Sampling finds the floor, never the top of an obstacle, and nothing beyond the distance asked.
TEST_F(NavigationTest, SamplesTheNearestFloorPoint) {
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 10, NavMesh::AllAreas));  // the sources in play are the mesh
  ASSERT_TRUE(nav_.Build());
  ASSERT_TRUE(NavMesh::SamplePosition({5, 1, 5}, hit, 10, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 5, 0.05);
  EXPECT_NEAR(hit.position.y, 0, 0.1);
  EXPECT_NEAR(hit.position.z, 5, 0.05);
  EXPECT_NEAR(hit.distance, 1, 0.1);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 3.2f, 0}, hit, 0.5f, NavMesh::AllAreas));  // the wall's top
  EXPECT_FALSE(NavMesh::SamplePosition({40, 0, 40}, hit, 10, NavMesh::AllAreas));
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 10, NavMesh::AllAreas));  // inside the wall: beside it
  EXPECT_GE(std::fabs(hit.position.x), 0.5f);
}

// A path goes round the wall: its corners turn at the wall's end.
TEST_F(NavigationTest, PathCornersGoRoundTheWall) {
  ASSERT_TRUE(nav_.Build());
  std::vector<Vector3> corners;
  ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {3, 0, 0}, corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, -3, 0.05);
  EXPECT_NEAR(corners.back().x, 3, 0.05);
  EXPECT_GT(Length(corners), 12.f);  // round an end at |z| >= 6
  for (size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_GE(std::fabs(corners[i].z), 5.9f);
  EXPECT_FALSE(NavMesh::CalculatePath({-3, 0, 0}, {30, 0, 0}, corners));
  EXPECT_TRUE(corners.empty());
}

// An agent walks its path under the manual clock, at its speed, and stops within its stopping distance.
TEST_F(NavigationTest, AgentWalksToItsDestination) {
  ASSERT_TRUE(nav_.Build());
  NavMeshAgent* a = MakeAgent({-3, 0, 8});
  ASSERT_TRUE(a->isOnNavMesh());
  a->stoppingDistance = 0.5f;
  EXPECT_FALSE(a->SetDestination({40, 0, 8}));  // off the mesh: refused
  EXPECT_FALSE(a->hasPath());
  ASSERT_TRUE(a->SetDestination({3, 0, 8}));
  EXPECT_NEAR(a->remainingDistance(), 6, 0.1);
  Steps(30, 1.0 / 30);  // 1 s at speed 2
  float x = a->GetTransform().Position().x;
  EXPECT_NEAR(x, -1, 0.3);
  EXPECT_NEAR(a->remainingDistance(), 4, 0.3);
  Steps(120, 1.0 / 30);
  EXPECT_LE(a->remainingDistance(), 0.5f);
  EXPECT_NEAR(a->GetTransform().Position().x, 2.5f, 0.15);
  EXPECT_LT(glm::length(a->velocity()), 1e-3f);
  // Turned toward +x as it walked.
  EXPECT_GT(a->GetTransform().Forward().x, 0.99f);
}

// Stopping keeps the path and stands still; resuming goes on. A step of zero time moves nothing.
TEST_F(NavigationTest, StopAndResume) {
  ASSERT_TRUE(nav_.Build());
  NavMeshAgent* a = MakeAgent({-3, 0, 8});
  ASSERT_TRUE(a->SetDestination({3, 0, 8}));
  Steps(10, 1.0 / 30);
  a->SetStopped(true);
  Step(1.0 / 30);  // the speed it had is dropped at once
  Vector3 held = a->GetTransform().Position();
  Steps(30, 1.0 / 30);
  EXPECT_LT(glm::length(a->GetTransform().Position() - held), 1e-3f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(a->remainingDistance(), 4.f);
  a->SetStopped(false);
  Steps(30, 1.0 / 30);
  EXPECT_GT(a->GetTransform().Position().x, held.x + 1.f);
}

// Relative moves slide along the surface and never pass the wall; a warp refuses a point off the mesh.
TEST_F(NavigationTest, MoveAndWarp) {
  ASSERT_TRUE(nav_.Build());
  NavMeshAgent* a = MakeAgent({-2, 0, 0});
  for (int i = 0; i < 40; ++i) a->Move({0.1f, 0, 0});
  EXPECT_LT(a->GetTransform().Position().x, -0.5f);
  EXPECT_GT(a->GetTransform().Position().x, -0.7f);
  EXPECT_FALSE(a->Warp({40, 0, 0}));
  EXPECT_LT(a->GetTransform().Position().x, -0.5f);
  ASSERT_TRUE(a->Warp({4, 0.5f, 4}));
  EXPECT_NEAR(a->GetTransform().Position().x, 4, 0.05);
  EXPECT_NEAR(a->GetTransform().Position().y, 0, 0.1);
  // A position set on the object from outside moves the agent there in the next step.
  a->GetTransform().SetPosition({-4, 0, -4});
  Step();
  EXPECT_NEAR(a->GetTransform().Position().x, -4, 0.05);
  a->Move({0, 0, 1});
  EXPECT_NEAR(a->GetTransform().Position().z, -3, 0.05);
}

// With rotation updates off the agent moves but leaves its object's turn alone; a disabled agent is off the
// mesh and refuses destinations.
TEST_F(NavigationTest, RotationUpdatesOffAndDisabledAgents) {
  ASSERT_TRUE(nav_.Build());
  NavMeshAgent* a = MakeAgent({-3, 0, 8});
  a->updateRotation = false;
  ASSERT_TRUE(a->SetDestination({3, 0, 8}));
  Steps(20, 1.0 / 30);
  EXPECT_GT(a->GetTransform().Position().x, -2.5f);
  EXPECT_NEAR(a->GetTransform().Forward().z, 1, 1e-4);
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({3, 0, 8}));
  EXPECT_EQ(a->remainingDistance(), 0);
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
}

// A loaded scene's sources become the mesh, and agents made before stand on it.
TEST_F(NavigationTest, SceneLoadBuildsTheMesh) {
  NavMeshAgent* a = MakeAgent({30, 0, 30});
  EXPECT_FALSE(a->isOnNavMesh());  // beyond the first floor
  E().RegisterScene("walk", [this](Engine&, Scene&) { AddBox("ground", {30, -0.1f, 30}, {4, 0.2f, 4}, true); });
  ASSERT_TRUE(E().LoadScene("walk", LoadSceneMode::Additive));
  EXPECT_TRUE(nav_.HasMesh());
  // The agent is placed when the mesh is near it: the first floor is part of the loaded scenes too.
  EXPECT_TRUE(a->isOnNavMesh());
  NavMeshHit hit;
  EXPECT_TRUE(nav_.SamplePosition({31.5f, 0, 31.5f}, hit, 0.2f));
  EXPECT_TRUE(nav_.SamplePosition({1.5f, 0, 1.5f}, hit, 0.2f));
}

// Guards the mesh of scenes that are hidden and shown again without a load (a scene group switch): the
// mesh is the geometry in play at every query, in the same frame as the switch; an agent of the hidden
// scene leaves the mesh with it and stands on its own floor again when shown, keeping its place; an agent
// walking elsewhere keeps its destination through the renewals. Before, the mesh was built on loads only,
// so a group shown again walked on the geometry of whichever scene had loaded last.
TEST_F(NavigationTest, HiddenAndShownSourcesRenewTheMesh) {
  GameObject* east = E().CreateObject("East");
  GameObject* floor = E().CreateObject("EastFloor", east);
  floor->GetTransform().SetPosition({40, -0.1f, 0});
  floor->AddComponent<NavMeshSource>()->size = {10, 0.2f, 10};
  NavMeshAgent* resident = MakeAgent({41, 0, 1});
  resident->GetGameObject().SetParent(east);
  NavMeshAgent* walker = MakeAgent({-8, 0, 8});
  ASSERT_TRUE(walker->SetDestination({-8, 0, -8}));
  NavMeshHit hit;
  struct Row {
    bool eastShown;
  };
  Vector3 left = resident->GetTransform().Position();
  for (Row row : {Row{false}, Row{true}, Row{false}, Row{true}}) {
    SCOPED_TRACE(row.eastShown);
    if (!row.eastShown) left = resident->GetTransform().Position();
    east->SetActive(row.eastShown);
    EXPECT_EQ(nav_.SamplePosition({42, 0, 2}, hit, 0.5f), row.eastShown);
    EXPECT_EQ(resident->isOnNavMesh(), row.eastShown);
    EXPECT_TRUE(nav_.SamplePosition({5, 0, 5}, hit, 0.5f));  // the first floor stays
    if (row.eastShown) {
      EXPECT_NEAR(glm::distance(resident->GetTransform().Position(), left), 0, 0.05f);
      ASSERT_TRUE(resident->SetDestination({44, 0, 4}));
    }
    EXPECT_TRUE(walker->hasPath());
    Steps(3, 1.0 / 30);
  }
  Steps(240, 1.0 / 30);
  EXPECT_NEAR(walker->GetTransform().Position().z, -8, 0.2f);
  EXPECT_NEAR(resident->GetTransform().Position().x, 44, 0.2f);
}

// Guards the build against sources no grid can hold (scene files are content): a source of endless or
// unbounded size, or sources so far apart that their bounds span more cells than the build holds, make no mesh
// and one error line, and once they leave play the floor is walked on again. Before, the first two crashed
// the build and the third took gigabytes and many seconds at every renewal.
TEST_F(NavigationTest, SourcesNoGridHoldsMakeNoMesh) {
  const float endless = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    Vector3 at;
    Vector3 size;
  };
  const Row rows[] = {{"huge", {0, -0.1f, 0}, {1e30f, 0.2f, 1e30f}},
                      {"endless", {0, -0.1f, 0}, {endless, 0.2f, 20}},
                      {"far apart", {500, -0.1f, 500}, {2, 0.2f, 2}}};
  NavMeshHit hit;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log_.Clear();
    AddBox(row.name, row.at, row.size, true);
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 1, NavMesh::AllAreas));
    EXPECT_FALSE(nav_.HasMesh());
    EXPECT_EQ(log_.Count(LogLevel::Error, "navigation: "), 1);
    E().Find(row.name)->SetActive(false);
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 1, NavMesh::AllAreas));
  }
}

// Guards the obstacle: while active its box is left out of paths (the mesh is rebuilt at the next step),
// an agent walking meanwhile keeps its destination and goes round it, and switching it off opens the way.
TEST_F(NavigationTest, ObstaclesBlockPathsWhileActive) {
  ASSERT_TRUE(nav_.Build());
  GameObject* door = E().CreateObject("door");
  door->GetTransform().SetPosition({5, 1, 8});
  auto* obstacle = door->AddComponent<NavMeshObstacle>();
  obstacle->size = {1, 2, 4.2f};
  NavMeshAgent* a = MakeAgent({3, 0, 8});
  ASSERT_TRUE(a->SetDestination({7, 0, 8}));
  Step(1.0 / 30);  // the rebuild
  std::vector<Vector3> corners;
  ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 8}, {7, 0, 8}, corners));
  EXPECT_GT(Length(corners), 4.5f);  // round the door
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(a->destination().x, 7, 0.05);
  door->SetActive(false);
  Step(1.0 / 30);
  ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 8}, {7, 0, 8}, corners));
  EXPECT_NEAR(Length(corners), 4.f, 0.2f);
  Steps(150, 1.0 / 30);
  EXPECT_NEAR(a->GetTransform().Position().x, 7, 0.2);
}

}  // namespace
