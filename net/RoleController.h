#pragma once

#include "frame/GameModule.h"

#include <memory>

// The own roles; a game module without loop behaviour.
class RoleController : public GameModule {
 public:
  static std::shared_ptr<RoleController> Instance();
};
