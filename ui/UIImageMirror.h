#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

enum class MirrorDir { Horizontal = 0, Vertical = 1, Quater = 2 };

// Draws a simple image as two (or four) mirrored copies of itself: the picture fills the left half, the
// bottom half or the lower-left quarter, and the rest shows it reflected.
class UIImageMirror : public engine::MeshModifier {
 public:
  const char* TypeName() const override { return "UIImageMirror"; }
  static constexpr int AxisX = 0;
  static constexpr int AxisY = 1;

  MirrorDir _direction = MirrorDir::Horizontal;

  // Sizes the rectangle to twice the sprite along the mirrored axes; nothing without an image and sprite.
  void SetNativeSize();
  void ModifyMesh(engine::VertexHelper& vh) override;

 private:
  engine::RectTransform* RectTrans();

  engine::Ref<engine::RectTransform> _rectTrans;
};
