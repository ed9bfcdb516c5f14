#pragma once

#include "engine/canvas/VertexHelper.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/world/Material.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class RectTransform;

// A component that can veto a raycast hit on its object's graphics (and on those of its children).
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) = 0;
};

// Edits the mesh of the graphic on the same object after every fill.
class MeshModifier : public Component {
 public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Something drawn on a canvas: a colour, a material and a mesh built from its rectangle. The mesh is rebuilt
// on demand when it was marked dirty or the rectangle changed; subclasses fill it in OnPopulateMesh.
class Graphic : public Component {
 public:
  static MaterialPtr defaultGraphicMaterial();

  Color color() const { return color_; }
  void SetColor(const Color& c);
  // A multiplier on top of the colour, set by selectable transitions.
  Color crossFadeColor() const { return crossFade_; }
  void CrossFadeColor(const Color& c);
  // The renderer's alpha, a multiplier of its own beside the colour's.
  float GetAlpha() const { return alpha_; }
  // Fades the renderer's alpha to `alpha` over `duration` seconds (unscaled with `ignoreTimeScale`),
  // replacing a running fade; 0 or less sets it at once. A fade stops when the object is deactivated.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  bool raycastTarget = true;
  MaterialPtr material() const { return material_ ? material_ : defaultMaterial(); }
  void SetMaterial(MaterialPtr m);
  virtual MaterialPtr defaultMaterial() const { return defaultGraphicMaterial(); }

  // Its rectangle, made on first use when the graphic has not woken yet.
  RectTransform& rectTransform() const;
  // The nearest enabled canvas at or above this object; null when none.
  Canvas* canvas() const;
  // Draw order inside its canvas, set by the last raycast or dump walk; -1 before.
  int depth() const { return depth_; }
  void SetDepth(int d) { depth_ = d; }

  // Marks the mesh for rebuilding; graphics that derive their drawn content from their settings (rich text
  // with markup reduced) recompute it here.
  virtual void SetVerticesDirty();
  void SetMaterialDirty();
  void SetAllDirty();
  // Called whenever the vertices are marked dirty; the id unregisters.
  int RegisterDirtyVerticesCallback(std::function<void()> fn);
  void UnregisterDirtyVerticesCallback(int id);

  // The mesh after the fill step and every enabled mesh modifier on this object, filled again when it was
  // marked dirty, the rectangle changed or the fill's other inputs did.
  const UIMesh& GetMesh();
  void Rebuild();

  // True when no filter on this object or its parents vetoes a hit at the screen point.
  virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;
  Rect GetPixelAdjustedRect() const;
  Vector2 PixelAdjustPoint(const Vector2& point) const { return point; }

  // Clipping by a rectangle in canvas space (set by masks; recorded for the mesh users).
  void SetClipRect(const Rect& r, bool enabled);
  bool clipEnabled() const { return clipEnabled_; }
  Rect clipRect() const { return clipRect_; }

 protected:
  void Awake() override;
  void OnEnable() override { SetAllDirty(); }
  // Default fill: one quad over the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // True when something the fill reads besides the rectangle and the dirty mark changed since the last fill
  // (a text's generation settings: a font, an alignment, the canvas's scale); it may note what it compared,
  // as a fill follows at once.
  virtual bool FillInputsChanged() { return false; }
  Color VertexColor() const;
  void SetAlpha(float alpha);
  Routine FadeAlpha(float from, float to, float duration, bool ignoreTimeScale);

 private:
  mutable RectTransform* rect_ = nullptr;
  Color color_ = Color::White();
  Color crossFade_ = Color::White();
  float alpha_ = 1;
  RoutineId fade_ = 0;
  MaterialPtr material_;
  int depth_ = -1;
  bool dirty_ = true;
  Rect builtRect_{};
  UIMesh mesh_;
  VertexHelper helper_;
  std::vector<std::pair<int, std::function<void()>>> dirtyCallbacks_;
  int nextCallback_ = 1;
  Rect clipRect_{};
  bool clipEnabled_ = false;
};

// A graphic that masks may clip.
class MaskableGraphic : public Graphic {
 public:
  bool maskable = true;
};

}  // namespace engine
