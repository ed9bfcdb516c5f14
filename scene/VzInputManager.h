#pragma once

#include "engine/input/Input.h"

#include <string>

namespace Joyra {

// A named axis written by an on-screen stick, in [-1, 1].
class VirtualAxis {
 public:
  explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  float GetValue() const { return value_; }
  void Update(float value) { value_ = value; }

 private:
  std::string name_;
  float value_ = 0;
};

// A named button pressed and released by an on-screen control; down and up are seen in the frame after.
class VirtualButton {
 public:
  explicit VirtualButton(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  bool IsPressed() const { return pressed_; }
  // Nothing while already pressed.
  void Press();
  void Release();
  bool GetButton() const { return pressed_; }
  // Pressed (released) in the previous frame.
  bool GetButtonDown() const;
  bool GetButtonUp() const;

 private:
  int _lastPressedFrame = -1;
  int _lastReleasedFrame = -1;
  std::string name_;
  bool pressed_ = false;
};

// The input the scenes read: the device's named axes and buttons merged with the virtual ones registered under
// the same names. A device value that is not about 0 wins; else the first registered virtual axis that is not
// about 0, in registration order; else 0.
class VzInputManager {
 public:
  static float GetAxis(const std::string& name) { return GetAxis(name, false); }
  static float GetAxis(const std::string& name, bool raw);
  static float GetAxisRaw(const std::string& name) { return GetAxis(name, true); }
  // The device button of the name, else any virtual button of the name.
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  static bool AxisExists(const std::string& name);
  static bool ButtonExists(const std::string& name);
  // Appends `axis` (kept by the caller while registered) to the list of its name.
  static void RegisterVirtualAxis(VirtualAxis* axis);
  // An axis that is not registered is logged and changes nothing.
  static void UnregisterVirtualAxis(VirtualAxis* axis);
  static void RegisterVirtualButton(VirtualButton* button);
  static void UnregisterVirtualButton(VirtualButton* button);
  // The device's touches; 0 and an ended touch without a device.
  static int TouchCount();
  static engine::Touch GetTouch(int index);
};

}  // namespace Joyra
