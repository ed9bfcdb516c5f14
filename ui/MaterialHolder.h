#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/world/Material.h"
#include "engine/world/Renderer.h"

#include <vector>

// Switches a renderer between a list of materials by index.
class MaterialHolder : public engine::Component {
 public:
  const char* TypeName() const override { return "MaterialHolder"; }

  engine::Ref<engine::Renderer> Render;
  std::vector<engine::MaterialPtr> Mats;

  // The renderer's shared material becomes Mats[idx]; nothing without a renderer or for an index out of range.
  void SetRenderMat(int idx);
};
