/*
 * Builds textures and sprites, and copies pixels from the active render target into a texture.
 * ReadPixels walks both pictures in bottom-up coordinates and turns these into offsets in the
 * top-down storage.
 */
#include "engine/world/Texture.h"

#include "engine/world/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string name) {
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = std::max(0, width);
  t->height = std::max(0, height);
  t->pixels.assign(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4, 0);
  return t;
}

bool Texture::ReadPixels(const Rect& source, int destX, int destY) {
  std::shared_ptr<RenderTexture> from = RenderTexture::active();
  // A texture whose byte count does not match its width and height is refused, because the offsets
  // below are computed from those two.
  if (!from || from->pixels.empty() || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return false;
  // The origin is floored, so -0.5 becomes -1, while the size is truncated: a width of 2.9 copies
  // 2 columns.
  const int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
  const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  // Rows are stored top to bottom; both pictures count y from their bottom row.
  for (int y = 0; y < h; ++y) {
    const int fromY = sy + y, toY = destY + y;
    if (fromY < 0 || fromY >= from->height || toY < 0 || toY >= height) continue;
    for (int x = 0; x < w; ++x) {
      const int fromX = sx + x, toX = destX + x;
      if (fromX < 0 || fromX >= from->width || toX < 0 || toX >= width) continue;
      // Flips y: in a target 4 rows high, y = 0 is stored row 3. Each pixel takes four bytes.
      const size_t a = (static_cast<size_t>(from->height - 1 - fromY) * from->width + fromX) * 4;
      const size_t b = (static_cast<size_t>(height - 1 - toY) * width + toX) * 4;
      std::copy_n(from->pixels.begin() + static_cast<std::ptrdiff_t>(a), 4,
                  pixels.begin() + static_cast<std::ptrdiff_t>(b));
    }
  }
  return true;
}

SpritePtr Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name) {
  auto s = std::make_shared<Sprite>();
  if (rect.width <= 0 || rect.height <= 0)
    rect = texture ? Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)} : Rect{};
  // Must come before the texture is moved away below, since the name may be taken from it.
  s->name = name.empty() && texture ? texture->name : std::move(name);
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

}  // namespace engine
