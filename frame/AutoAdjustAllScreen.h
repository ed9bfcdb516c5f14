#pragma once

#include "engine/core/Component.h"

// Marks a part of a panel that the panel manager shifts or widens on screens wider than 2:1.
class AutoAdjustAllScreen : public engine::Component {
 public:
  enum class AllScreenAlignment { NONE = 0, LEFT = 1, RIGHT = 2, LEFT_AND_RIGHT = 3 };
  AllScreenAlignment Align = AllScreenAlignment::NONE;
};
