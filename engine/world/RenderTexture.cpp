/*
 * Keeps render targets as RGBA bytes in memory, together with two process-wide values: the active
 * target and the list of temporaries not yet given back. Both share ownership, so a texture in
 * either outlives its callers' pointers until it is replaced, given back or dropped by a process
 * reset.
 */
#include "engine/world/RenderTexture.h"

#include "engine/core/ProcessState.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::shared_ptr<RenderTexture>& Active() {
  static std::shared_ptr<RenderTexture> active;
  // A function-local static, so the reset callback is registered once, on first use.
  [[maybe_unused]] static const bool reset = ProcessState::OnReset([] { Active().reset(); });
  return active;
}

std::vector<std::shared_ptr<RenderTexture>>& Temporaries() {
  static std::vector<std::shared_ptr<RenderTexture>> taken;
  [[maybe_unused]] static const bool reset = ProcessState::OnReset([] { Temporaries().clear(); });
  return taken;
}

// Clamps before scaling, so colours outside the range saturate: 0.5 becomes 128 and 1.7 becomes
// 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

// A negative size counts as zero, which leaves no pixels yet still marks the texture as created.
// Calling it again wipes the contents.
bool RenderTexture::Create() {
  pixels.assign(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4, 0);
  return created_ = true;
}

void RenderTexture::Release() {
  pixels.clear();
  created_ = false;
}

void RenderTexture::Fill(const Color& colour) {
  const uint8_t rgba[4] = {Byte(colour.r), Byte(colour.g), Byte(colour.b), Byte(colour.a)};
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % 4];
}

void RenderTexture::DiscardContents() { std::fill(pixels.begin(), pixels.end(), uint8_t{0}); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
  auto texture = std::make_shared<RenderTexture>(width, height, depth, format);
  texture->name = "TempBuffer";
  texture->Create();
  Temporaries().push_back(texture);
  return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  auto& taken = Temporaries();
  auto it = std::find(taken.begin(), taken.end(), texture);
  if (it == taken.end()) return;
  (*it)->Release();
  taken.erase(it);
}

int RenderTexture::TemporaryCount() { return static_cast<int>(Temporaries().size()); }

std::shared_ptr<RenderTexture> RenderTexture::active() { return Active(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { Active() = std::move(target); }

}  // namespace engine
