#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/world/RenderTexture.h"

#include <string>

#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A camera as data: it draws nothing, but its projection maths is real. The camera looks along its
// transform's +z axis with +y up; screen pixels have their origin at the bottom left of the screen, whose
// size is the engine's Application screen size. Viewport points are 0..1 over the camera's viewport rect;
// the z of a viewport or screen point is the distance in front of the camera along its forward axis.
class Camera : public Component {
 public:
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in world units
  float fieldOfView = 60.f;      // vertical, in degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;     // drawing order: lower first
  int cullingMask = -1;  // layer bits
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.f};
  Rect rect{0, 0, 1, 1};  // normalised viewport on the screen
  bool useOcclusionCulling = true;
  // Drawn into instead of the screen while set.
  RenderTexturePtr targetTexture;

  // Draws the camera once: into `targetTexture` when set (created on first use), filling it with the
  // background colour when the camera clears to a colour; the drawing is counted either way.
  void Render();
  int RenderCount() const { return renderCount_; }
  // Draws every object with the shader's replacement for its value of the tag.
  void SetReplacementShader(std::string shader, std::string tag) {
    replacementShader_ = std::move(shader);
    replacementTag_ = std::move(tag);
  }
  const std::string& ReplacementShader() const { return replacementShader_; }
  const std::string& ReplacementTag() const { return replacementTag_; }

  // The main camera: the first enabled camera on an active object tagged "MainCamera"; null when none.
  static Camera* main();
  // Every enabled camera on an active object, by depth (ties keep creation order).
  static std::vector<Camera*> allCameras();

  // The viewport in screen pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Viewport width / height (1 when the viewport has no height), or the aspect set.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0; }

  // The camera-space to clip-space matrix (right-handed clip conventions, z forward mapped to -1..1).
  Matrix4x4 projectionMatrix() const;
  // World to camera space, with +z forward.
  Matrix4x4 worldToCameraMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // Through the screen point from the near plane, away from the camera.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

 private:
  int renderCount_ = 0;
  float aspect_ = 0;  // 0: from the viewport
  std::string replacementShader_;
  std::string replacementTag_;
};

}  // namespace engine
