#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/world/RenderTexture.h"
#include "engine/world/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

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

// Draws a whole texture or render texture (or a part of it by uv rectangle) over its rectangle.
class RawImage : public MaskableGraphic {
 public:
  TexturePtr texture() const { return texture_; }
  // Either kind replaces the other.
  void SetTexture(TexturePtr t);
  RenderTexturePtr renderTexture() const { return renderTexture_; }
  void SetRenderTexture(RenderTexturePtr t);
  Rect uvRect() const { return uvRect_; }
  void SetUVRect(const Rect& r);
  // The texture's pixel size as the rectangle's size; nothing without a texture.
  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  TexturePtr texture_;
  RenderTexturePtr renderTexture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
