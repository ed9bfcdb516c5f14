#include "engine/world/Renderer.h"

namespace engine {

void Renderer::SetMaterial(MaterialPtr m) {
  if (materials.empty()) materials.push_back(std::move(m));
  else materials.front() = std::move(m);
}

}  // namespace engine
