#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The project's sorting layers, drawn in list order. "Default" is always there.
class SortingLayer {
 public:
  // Replaces the list; "Default" is kept (first when not named).
  static void SetLayers(std::vector<std::string> names);
  static const std::vector<std::string>& Layers();
  // The layer's place in the drawing order; an unknown name sorts as "Default".
  static int GetLayerValueFromName(const std::string& name);
};

// A surface that UI graphics beneath it draw on. A root canvas sizes its RectTransform to the screen divided
// by the scale factor and places itself in the world: as screen pixels (overlay), or facing its camera at the
// plane distance, scaled so that the canvas fills the camera's view (screen space through a camera). A root
// canvas whose camera sits beneath it (the camera moves with it) keeps its own position and only scales.
// A nested canvas only carries sorting; with `overrideSorting` off it sorts as its parent canvas does.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  float planeDistance = 100.f;
  float referencePixelsPerUnit = 100.f;
  bool overrideSorting = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  Camera* worldCamera() const;
  void SetWorldCamera(Camera* camera);
  float scaleFactor() const { return scaleFactor_; }
  // Non-positive factors are ignored.
  void SetScaleFactor(float factor);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas whose sorting this one uses: itself when root or overriding, else its parent canvas's.
  const Canvas& SortingCanvas() const;
  int sortingLayerID() const { return SortingLayer::GetLayerValueFromName(SortingCanvas().sortingLayerName); }
  // The camera that events on this canvas go through; null for overlay canvases (and camera mode without one).
  Camera* EventCamera() const;
  RectTransform& Rect() const;

  // Brings a root canvas's size and pose up to date with the screen, its scaler and its camera.
  void UpdateRootLayout();
  // Updates every active root canvas of the current engine, or of `engine`.
  static void ForceUpdateCanvases();
  static void ForceUpdateCanvases(Engine& engine);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { UpdateRootLayout(); }

 private:
  RectTransform* rect_ = nullptr;
  ObjectId camera_;
  float scaleFactor_ = 1.f;
};

// Sets its canvas's scale factor from the screen size.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.f;  // for ConstantPixelSize
  Vector2 referenceResolution{800.f, 600.f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.f;  // 0 matches the width, 1 the height, blended in between (log scale)
  float referencePixelsPerUnit = 100.f;

  // The factor for a screen of `width` × `height` pixels (1 when the screen or the reference is empty).
  float ComputeScaleFactor(float width, float height) const;
  // Applies the factor and pixels per unit to the canvas on this object; nothing without one.
  void Handle();

 protected:
  void Update() override { Handle(); }
};

}  // namespace engine
