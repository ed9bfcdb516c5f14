#include "net/login/LoginSceneCtrl.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class LoginSceneCtrlTest : public testing_support::EngineFixture {};

// Both sets are hidden when the controller is made; type 1 shows the first, any other type the second.
// The instance reads as none once its object is gone.
TEST_F(LoginSceneCtrlTest, ShowsOneSet) {
  engine::GameObject* a = E().CreateObject("A");
  engine::GameObject* b = E().CreateObject("B");
  engine::GameObject* holder = E().CreateObject("LoginScene");
  auto* ctrl = holder->AddComponent<LoginSceneCtrl>();
  ctrl->SetSets({a}, {b});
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
