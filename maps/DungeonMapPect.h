#pragma once

#include "engine/core/Component.h"

// A marker on a world-map area that carries one number for the scripts (their meaning, not ours).
class DungeonMapPect : public engine::Component {
 public:
  const char* TypeName() const override { return "DungeonMapPect"; }
  float m_AreaPect = -1.f;
};
