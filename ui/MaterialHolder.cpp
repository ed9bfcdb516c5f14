/*
 * Assigns a listed material once both the index and the renderer handle hold.
 */
#include "ui/MaterialHolder.h"

void MaterialHolder::SetRenderMat(int idx) {
  engine::Renderer* renderer = Render.Get();
  if (idx < 0 || !renderer || idx >= static_cast<int>(Mats.size())) return;
  renderer->SetMaterial(Mats[static_cast<size_t>(idx)]);
}
