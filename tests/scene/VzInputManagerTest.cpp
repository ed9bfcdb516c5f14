#include "engine/input/Input.h"
#include "scene/VzInputManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using Joyra::VirtualAxis;
using Joyra::VirtualButton;
using Joyra::VzInputManager;

class VzInputManagerTest : public testing_support::EngineFixture {
 protected:
  engine::Input input_{E()};
};

// The device's axis wins when it is not about 0; then the first registered virtual axis that is not about 0.
TEST_F(VzInputManagerTest, AxisMerge) {
  VirtualAxis first("Horizontal"), second("Horizontal");
  VzInputManager::RegisterVirtualAxis(&first);
  VzInputManager::RegisterVirtualAxis(&second);
  second.Update(0.5f);
  EXPECT_EQ(VzInputManager::GetAxis("Horizontal"), 0.5f);  // the first is 0
  first.Update(-0.25f);
  EXPECT_EQ(VzInputManager::GetAxis("Horizontal"), -0.25f);
  EXPECT_EQ(VzInputManager::GetAxisRaw("Horizontal"), -0.25f);
  input_.KeyDown(engine::Key::RightArrow);
  Step(0.1);
  EXPECT_NEAR(VzInputManager::GetAxis("Horizontal"), 0.3f, 1e-5f);  // the keyboard's smoothed axis
  EXPECT_EQ(VzInputManager::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_TRUE(VzInputManager::AxisExists("Horizontal"));
  VzInputManager::UnregisterVirtualAxis(&first);
  VzInputManager::UnregisterVirtualAxis(&second);
  EXPECT_FALSE(VzInputManager::AxisExists("Horizontal"));
  EXPECT_NEAR(VzInputManager::GetAxis("Horizontal"), 0.3f, 1e-5f);  // the device's alone
}

// Unregistering what was never registered (or twice) only logs.
TEST_F(VzInputManagerTest, UnregisterTwiceIsLogged) {
  VirtualAxis axis("Vertical");
  VzInputManager::RegisterVirtualAxis(&axis);
  VzInputManager::UnregisterVirtualAxis(&axis);
  VzInputManager::UnregisterVirtualAxis(&axis);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Trying to unregister an axis Vertical that was never registered"), 1);
  VirtualButton button("Jump");
  VzInputManager::UnregisterVirtualButton(&button);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Trying to unregister a button Jump that was never registered"), 1);
}

// A virtual button is held at once and reports down and up in the frame after its press and release.
TEST_F(VzInputManagerTest, VirtualButtons) {
  VirtualButton button("Jump");
  VzInputManager::RegisterVirtualButton(&button);
  EXPECT_TRUE(VzInputManager::ButtonExists("Jump"));
  Step();
  EXPECT_FALSE(VzInputManager::GetButtonDown("Jump"));  // never pressed: no down in the frame after -1
  button.Press();
  EXPECT_TRUE(VzInputManager::GetButton("Jump"));
  EXPECT_FALSE(VzInputManager::GetButtonDown("Jump"));
  Step();
  EXPECT_TRUE(VzInputManager::GetButtonDown("Jump"));
  button.Press();  // already pressed: keeps the first press's frame
  Step();
  EXPECT_FALSE(VzInputManager::GetButtonDown("Jump"));
  button.Release();
  Step();
  EXPECT_FALSE(VzInputManager::GetButton("Jump"));
  EXPECT_TRUE(VzInputManager::GetButtonUp("Jump"));
  input_.KeyDown(engine::Key::Space);  // the device's button counts without any virtual one pressed
  Step();
  EXPECT_TRUE(VzInputManager::GetButton("Jump"));
  EXPECT_TRUE(VzInputManager::GetButtonDown("Jump"));
  VzInputManager::UnregisterVirtualButton(&button);
}

TEST_F(VzInputManagerTest, TouchesComeFromTheDevice) {
  input_.TouchDown(3, {10, 20});
  Step();
  ASSERT_EQ(VzInputManager::TouchCount(), 1);
  EXPECT_EQ(VzInputManager::GetTouch(0).fingerId, 3);
  EXPECT_EQ(VzInputManager::GetTouch(5).phase, engine::TouchPhase::Ended);  // out of range
}

}  // namespace
