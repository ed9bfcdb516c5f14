#pragma once

#include "engine/core/Component.h"
#include "engine/world/Material.h"

// Next to a skinned mesh of a creature model with an evolution look: the mesh's normal and evolution
// materials. It has no behaviour of its own.
class EvolutionMaterial : public engine::Component {
 public:
  const char* TypeName() const override { return "EvolutionMaterial"; }

  engine::MaterialPtr Normal;
  engine::MaterialPtr Evolution;
};
