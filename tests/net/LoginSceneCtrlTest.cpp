#include "engine/core/SceneFile.h"
#include "net/NetComponentTypes.h"
#include "net/login/LoginSceneCtrl.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class LoginSceneCtrlTest : public testing_support::EngineFixture {};

// Both sets of the described login scene are hidden when the controller wakes; type 1 shows the first, any
// other type the second. The instance reads as none once its object is gone; a set that is no list is
// refused with a line.
TEST_F(LoginSceneCtrlTest, ShowsOneSet) {
  RegisterNetComponentTypes();
  engine::GameObject* holder = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "LoginScene",
    "components": [{"type": "LoginSceneCtrl", "m_ShowObject": [{"ref": "A"}], "m_ShowObject2": [{"ref": "B"}]},
                   {"type": "LoginSceneCtrl", "m_ShowObject": "A"}],
    "children": [{"name": "A"}, {"name": "B"}]})"),
                                                              nullptr);
  ASSERT_NE(holder, nullptr);
  engine::GameObject* a = holder->FindChild("A");
  engine::GameObject* b = holder->FindChild("B");
  auto* ctrl = holder->GetComponent<LoginSceneCtrl>();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "m_ShowObject is no list"), 1);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(LoginSceneCtrl::GetInst(), ctrl);
  for (int type : {2, 0, 7}) {
    ctrl->SetSceneObjectShowState(type, true);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    ctrl->SetSceneObjectShowState(type, false);
  }
  ctrl->SetSceneObjectShowState(1, true);
  EXPECT_TRUE(a->ActiveSelf());
  E().Destroy(holder);
  Step();
  EXPECT_EQ(LoginSceneCtrl::GetInst(), nullptr);
}

}  // namespace
