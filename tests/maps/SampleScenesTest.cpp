#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "maps/GameHomeSceneControl.h"
#include "maps/IsleOfConquestSceneControl.h"
#include "maps/MapsComponentTypes.h"
#include "maps/UIIsleCtrl.h"
#include "scene/SceneComponentTypes.h"
#include "tests/maps/MapsFixture.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using engine::Vector3;

class SampleScenesTest : public testing_support::MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    RegisterSceneComponentTypes();
    RegisterMapsComponentTypes();
    camera_->GetGameObject().SetActive(false);  // the scene brings its own
  }
  bool Build(const std::string& path) {
    auto text = engine::Files::ReadText(path);
    return text && engine::SceneFile::Build(E(), nlohmann::json::parse(*text));
  }
};

// Guards the sample home against content drift: the player stands at its root, and a tap through the
// table in front of the wall reports the table.
TEST_F(SampleScenesTest, SampleHomeReportsTheTable) {
  ASSERT_TRUE(Build("content/bundles/sample_home/Sample_Home.scene"));
  GameHomeSceneControl* home = GameHomeSceneControl::GetInst();
  ASSERT_NE(home, nullptr);
  std::vector<std::string> clicks;
  home->GetClickObjFun = [&](const std::string& name) { clicks.push_back(name); };
  home->CreateHomePlayer("Hero", 100, 1, "me", {});
  Arrive();
  Steps(15);  // the click debounce counts from the clock's start
  EXPECT_EQ(home->Dolls().begin()->second->GetTransform().Position(), Vector3(3, 0, 2));
  Tap({640, 360});
  EXPECT_EQ(clicks, std::vector<std::string>{"Home_Table"});
}

// Guards the sample isle: its control has the board's doll root and heights, and the screen's edge frame on
// layer 5 catches an arrow for a figure far to the right, at the frame's right post.
TEST_F(SampleScenesTest, SampleIsleFrameCatchesArrows) {
  ASSERT_NE(UIManager::GetInst(), nullptr);
  ASSERT_TRUE(Build("content/bundles/sample_isle/Sample_Isle.scene"));
  Step();
  IsleOfConquestSceneControl* isle = IsleOfConquestSceneControl::Instance();
  ASSERT_NE(isle, nullptr);
  EXPECT_EQ(isle->RandomHeightList.size(), 3u);
  isle->CreatePlayer("1", "Hero", 1.f, nullptr);
  Arrive();
  engine::GameObject* figure = &isle->_GetDoll("1")->GetGameObject();
  EXPECT_EQ(figure->Parent()->Name(), "Dolls");
  figure->GetTransform().SetPosition({200, 0, 0});
  EXPECT_FALSE(isle->IsInFrustum(figure));

  auto* screen = E().Find("IsleScreen")->GetComponent<UIIsleCtrl>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Pool()->GetAllCount(), UIIsleCtrl::kPrepared);
  engine::GameObject* arrow = screen->GetPointer();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->Parent()->Name(), "Pointers");
  isle->SetPointerRot(figure, arrow);
  EXPECT_NEAR(arrow->GetTransform().Position().x, 6.65f, 1e-3f);
  engine::GameObject* head = arrow->GetChild(0);
  Vector3 down = head->GetTransform().Rotation() * Vector3(0, -1, 0);
  EXPECT_GT(down.x, 0.9f);
  screen->ReleasePointer(arrow);
  EXPECT_EQ(screen->Pool()->GetAvailableCount(), UIIsleCtrl::kPrepared);
}

}  // namespace
