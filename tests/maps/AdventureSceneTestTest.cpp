#include "maps/AdventureSceneTest.h"

#include "engine/input/Input.h"
#include "frame/GameManager.h"
#include "tests/scene/DollFixture.h"

#include <gtest/gtest.h>

namespace {

// The started frame with "GL_AdventureLevelCtrl" writing down each call, and a unit table whose first and
// last ids lie outside the developer scene's range.
class AdventureDevSceneTest : public testing_support::DollFixture {
 protected:
  void SetUp() override {
    DollFixture::SetUp();
    bundles_->configs["normal/Unit.json"] = R"({"id": [50, 101, 205, 20000]})";
    StartScripts();
    lua_->DoString(R"(
      GL_AdventureLevelCtrl = {
        AdventureEnter = function(self, area, clone) events[#events + 1] = "enter " .. tostring(self) .. " " .. area .. " " .. clone end,
        ChangeScene = function(self, n) events[#events + 1] = "scene " .. tostring(self) .. " " .. n end,
        Test = function() events[#events + 1] = "test" end,
        Test2 = function() events[#events + 1] = "test2" end,
        DebugLoadNode = function(id, move) events[#events + 1] = "node " .. id .. " " .. tostring(move) end,
        DebugShowBossShow = function(id, y, mask) events[#events + 1] = "boss " .. id .. " " .. y .. " " .. tostring(mask) end,
      })");
    GameManager::initialize = true;  // the fixture's frame stands: the scene does not start another
    scene_ = E().CreateObject("AdventureSceneTest")->AddComponent<AdventureSceneTest>();
    scene_->AreaID = 3;
  }
  // A touch going down and up at a point given in GUI coordinates (from the top-left corner).
  void Click(float x, float y) {
    input_.TouchDown(0, {x, static_cast<float>(E().App().screenHeight) - y});
    Step();
    input_.TouchUp(0);
    Step();
  }
  engine::Input input_{E()};
  AdventureSceneTest* scene_ = nullptr;
};

// Guards the developer scene's script calls: the stage is entered once the frame is up (with an empty first
// argument), the keypad's digits call their functions, and the debug buttons step through the unit table past
// ids outside the range before they show a node or a boss.
TEST_F(AdventureDevSceneTest, KeypadAndDebugButtonsCallTheScripts) {
  GameManager::initialize = false;
  Steps(2);
  EXPECT_EQ(ScriptEvents(), "");
  GameManager::initialize = true;
  Steps(3);
  EXPECT_EQ(ScriptEvents(), "enter nil 3 111");
  input_.KeyDown(engine::Key::Keypad2);
  Step();
  input_.KeyUp(engine::Key::Keypad2);
  input_.KeyDown(engine::Key::Keypad4);
  input_.KeyDown('2');  // the digit row is no keypad
  Step();
  EXPECT_EQ(ScriptEvents(), "scene nil 2 | test");

  Click(150, 200);  // Pre, from row 0 (id 50, below the range) forwards to id 101
  EXPECT_EQ(scene_->ActorIndex, 1);
  Click(350, 200);  // Next
  Click(350, 200);  // Next reaches id 20000, at the maximum: back to 205
  EXPECT_EQ(scene_->ActorIndex, 2);
  scene_->BossShow = true;
  Click(120, 100);  // PlayBossShow
  Click(700, 100);  // no button
  EXPECT_EQ(ScriptEvents(), "node 101 true | node 205 true | node 205 true | boss 205 0 true");
}

}  // namespace
