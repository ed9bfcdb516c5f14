#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// A rectangular mask: the graphics below it are clipped to its rectangle in canvas space. Headless, the
// clipping is a rectangle recorded on each graphic (Graphic::SetClipRect) by whoever applies it.
class RectMask2D : public Component {
 public:
  const char* TypeName() const override { return "RectMask2D"; }

  // Its rectangle in its root canvas's local space; in its own space when it is on no canvas.
  Rect canvasRect() const;
};

}  // namespace engine
