/*
 * Copies one texture's pixels into another and logs each copy for later reading. Both Blit forms
 * go through Draw, which calls CopyPixels and then appends a BlitRecord to a list shared by the
 * process; a call with a missing texture does neither.
 */
#include "engine/world/Graphics.h"

#include "engine/core/ProcessState.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<BlitRecord>& Log() {
  static std::vector<BlitRecord> log;
  [[maybe_unused]] static const bool reset = ProcessState::OnReset([] { Log().clear(); });
  return log;
}

void CopyPixels(const RenderTexture& from, RenderTexture& to) {
  if (!to.IsCreated()) to.Create();
  if (!from.IsCreated() || from.width <= 0 || from.height <= 0) {
    to.DiscardContents();
    return;
  }
  if (from.width == to.width && from.height == to.height) {
    to.pixels = from.pixels;
    return;
  }
  for (int y = 0; y < to.height; ++y) {
    // Integer division picks the source row: going from 4 rows to 2, row 1 reads 1 * 4 / 2 = 2.
    // The min keeps the index within the source.
    int sy = std::min(from.height - 1, y * from.height / std::max(1, to.height));
    for (int x = 0; x < to.width; ++x) {
      int sx = std::min(from.width - 1, x * from.width / std::max(1, to.width));
      auto src = from.pixels.begin() + (static_cast<ptrdiff_t>(sy) * from.width + sx) * 4;
      std::copy(src, src + 4, to.pixels.begin() + (static_cast<ptrdiff_t>(y) * to.width + x) * 4);
    }
  }
}

void Draw(const RenderTexturePtr& source, const RenderTexturePtr& dest, const Material* material, int pass) {
  if (!source || !dest) return;
  CopyPixels(*source, *dest);
  BlitRecord r{source->name, dest->name, material ? material->shader : std::string(), pass, {}};
  // The floats are copied at the draw, so later changes to the material don't alter the record.
  if (material) r.floats = material->floats();
  Log().push_back(std::move(r));
}

}  // namespace

void Graphics::Blit(const RenderTexturePtr& source, const RenderTexturePtr& dest) { Draw(source, dest, nullptr, -1); }

void Graphics::Blit(const RenderTexturePtr& source, const RenderTexturePtr& dest, const Material& material, int pass) {
  Draw(source, dest, &material, pass);
}

const std::vector<BlitRecord>& Graphics::BlitLog() { return Log(); }

void Graphics::ClearBlitLog() { Log().clear(); }

}  // namespace engine
