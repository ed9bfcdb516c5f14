#pragma once

#include <string>

namespace Lumbra {

// Frame utilities for scripts and frame code.
class Util {
 public:
  // Calls the script function `module`.`func` through the script manager; nothing when there is none.
  static void CallMethod(const std::string& module, const std::string& func);
};

}  // namespace Lumbra
