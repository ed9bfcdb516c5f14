/*
 * Fills one textured quad for a sprite (Image) or for a texture or render texture (RawImage).
 * Setters store the source and mark the graphic dirty, and the base class later calls
 * OnPopulateMesh with the rectangle of that moment. The native size methods go the other way and
 * fit the rectangle to the source.
 */
#include "engine/canvas/Image.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"

namespace engine {

void Image::SetSprite(SpritePtr s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetAllDirty();
}

void Image::SetOverrideSprite(SpritePtr s) {
  if (s == override_) return;
  override_ = std::move(s);
  SetAllDirty();
}

void Image::SetPreserveAspect(bool on) {
  preserveAspect_ = on;
  SetVerticesDirty();
}

// A sprite of 200 pixels per unit on a canvas of 100 gives 2, so 300 sprite pixels take 150 canvas
// units. Both sides default to 100, and a reference of 0 or less gives 1 instead of a division by
// zero.
float Image::pixelsPerUnit() const {
  SpritePtr s = overrideSprite();
  float spritePpu = s ? s->pixelsPerUnit : 100.f;
  Canvas* c = canvas();
  float refPpu = c ? c->referencePixelsPerUnit : 100.f;
  return refPpu > 0 ? spritePpu / refPpu : 1.f;
}

float Image::preferredWidth() const {
  SpritePtr s = overrideSprite();
  return s ? s->rect.width / pixelsPerUnit() : 0.f;
}

float Image::preferredHeight() const {
  SpritePtr s = overrideSprite();
  return s ? s->rect.height / pixelsPerUnit() : 0.f;
}

void Image::SetNativeSize() {
  if (!overrideSprite()) return;
  RectTransform& rt = rectTransform();
  // With both anchors at one point the size delta is the whole size; with the anchors apart it
  // would be added to the stretch between them.
  rt.SetAnchorMax(rt.anchorMin());
  rt.SetSizeDelta({preferredWidth(), preferredHeight()});
  SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  SpritePtr s = overrideSprite();
  Rect r = GetPixelAdjustedRect();
  // Without a usable texture the quad keeps the full uv range and is still drawn in the vertex
  // colour.
  Rect uv{0, 0, 1, 1};
  if (s && s->texture && s->texture->width > 0 && s->texture->height > 0) {
    float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
    // Turns sprite pixels into 0 to 1 texture coordinates: a 128 x 64 sprite at (64, 32) in a 256
    // x 128 texture gives {0.25, 0.25, 0.5, 0.5}.
    uv = {s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
  }
  if (s && preserveAspect_ && s->rect.width > 0 && s->rect.height > 0 && r.width > 0 && r.height > 0) {
    // Shrinks one side so the sprite keeps its shape, staying put around the pivot.
    float spriteRatio = s->rect.width / s->rect.height;
    Vector2 pivot = rectTransform().pivot();
    // A sprite wider in shape than the rectangle loses height, otherwise width. A square sprite in
    // a 200 x 100 rectangle gets w = 100, and with pivot.x 0.5 it moves 50 to the right.
    if (spriteRatio > r.width / r.height) {
      float h = r.width / spriteRatio;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    } else {
      float w = r.height * spriteRatio;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    }
  }
  vh.Clear();
  vh.AddRect(r, uv, VertexColor());
}

void RawImage::SetTexture(TexturePtr t) {
  // An equal texture is no reason to return while a render texture is set: passing null must still
  // clear that one.
  if (t == texture_ && !renderTexture_) return;
  texture_ = std::move(t);
  renderTexture_.reset();
  SetAllDirty();
}

void RawImage::SetRenderTexture(RenderTexturePtr t) {
  if (t == renderTexture_ && !texture_) return;
  renderTexture_ = std::move(t);
  texture_.reset();
  SetAllDirty();
}

void RawImage::SetUVRect(const Rect& r) {
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  if (!texture_ && !renderTexture_) return;
  // The setters keep at most one source, and the check above ensures there is one, so the other
  // branch can be read without a null test.
  float w = static_cast<float>(texture_ ? texture_->width : renderTexture_->width);
  float h = static_cast<float>(texture_ ? texture_->height : renderTexture_->height);
  RectTransform& rt = rectTransform();
  rt.SetAnchorMax(rt.anchorMin());
  // Counts just the part shown: a 512 pixel wide texture with a uv width of 0.5 gives 256.
  rt.SetSizeDelta({w * uvRect_.width, h * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  vh.AddRect(GetPixelAdjustedRect(), uvRect_, VertexColor());
}

}  // namespace engine
