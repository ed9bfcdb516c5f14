#pragma once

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

// The input axes the walking controller reads: the device's own axes of a name merged with the virtual axes
// registered under it. The device has no named axes headless, so a name reads its virtual axes: the first
// registered one that is not about 0, else 0.
class VzInputManager {
 public:
  static float GetAxis(const std::string& name);
  // Registers `axis` (kept by the caller while registered) under its name; a repeat does nothing.
  static void RegisterVirtualAxis(VirtualAxis* axis);
  static void UnregisterVirtualAxis(VirtualAxis* axis);
  static bool AxisExists(const std::string& name);
};

}  // namespace Joyra
