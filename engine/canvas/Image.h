#pragma once

#include "engine/canvas/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Pixels as data: a name, a size and, when they were decoded, the pixels (RGBA, rows top to bottom) that the
// software renderer samples.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels = {};
};
using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture drawn as one picture.
struct Sprite {
  std::string name;
  TexturePtr texture;
  Rect rect;            // in texture pixels
  Vector2 pivot{0.5f};  // normalised in `rect`
  float pixelsPerUnit = 100.f;

  // A sprite over `rect` of `texture` (the whole texture when `rect` is empty).
  static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect = {}, Vector2 pivot = Vector2(0.5f),
                                        float pixelsPerUnit = 100.f, std::string name = {});
};
using SpritePtr = std::shared_ptr<Sprite>;

// Draws a sprite over its rectangle (the simple type only).
class Image : public MaskableGraphic {
 public:
  enum class Type { Simple = 0 };

  SpritePtr sprite() const { return sprite_; }
  void SetSprite(SpritePtr s);
  // Shown instead of `sprite` while set.
  SpritePtr overrideSprite() const { return override_ ? override_ : sprite_; }
  void SetOverrideSprite(SpritePtr s);
  Type type = Type::Simple;
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on);

  // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference pixels per unit.
  float pixelsPerUnit() const;
  // The sprite's size in canvas units; 0 without a sprite.
  float preferredWidth() const;
  float preferredHeight() const;
  // Sizes the rectangle to the preferred size (anchors collapse to their minimum); nothing without a sprite.
  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  SpritePtr sprite_;
  SpritePtr override_;
  bool preserveAspect_ = false;
};

// Draws a whole texture (or a part of it by uv rectangle) over its rectangle.
class RawImage : public MaskableGraphic {
 public:
  TexturePtr texture() const { return texture_; }
  void SetTexture(TexturePtr t);
  Rect uvRect() const { return uvRect_; }
  void SetUVRect(const Rect& r);
  // The texture's pixel size as the rectangle's size; nothing without a texture.
  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  TexturePtr texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
