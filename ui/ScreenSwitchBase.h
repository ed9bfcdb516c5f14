#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/world/Texture.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

// Captures cameras into a texture and shows it as a sprite in front of a watching camera.
class ScreenSwitchBase {
 public:
  // Takes the screen size of the current engine (0 × 0 without one).
  ScreenSwitchBase();
  virtual ~ScreenSwitchBase() = default;

  // Takes the screen size again.
  void Setup();
  // The camera sprites are placed in front of; its view width sets the sprite scale. Null clears it.
  void SetWatchCamera(engine::Camera* _kCam);
  // Adds a capture camera unless it is there; captures draw them in the order added.
  void AddCamera(engine::Camera* cam);
  // Renders the capture cameras into a `_iWidth` × `_iHeight` target and reads `rect` of it into a new
  // texture at (0, 0). Cameras destroyed since they were added are skipped.
  virtual engine::TexturePtr CaptureScreenshot(const engine::Rect& rect, int _iWidth, int _iHeight);
  // Captures, then shows the picture on a new object "Sprite_" under the watch camera (at the root without
  // one) 100 units in front of it; the new renderer is kept in the sprite list.
  virtual void CreateSprite(const engine::Rect& rect, int w, int h);

  engine::Camera* WatchCamera() const;
  float SpriteScale() const { return m_fSpriteScale; }
  int ScreenWidth() const { return m_iScreenWidth; }
  int ScreenHeight() const { return m_iScreenHeight; }
  // The renderers made so far (those destroyed since read as null).
  const std::vector<engine::Ref<engine::SpriteRenderer>>& Sprites() const { return m_SpriteList; }

 private:
  engine::Ref<engine::Camera> m_WatchCamera;
  int m_iScreenWidth = 0;
  int m_iScreenHeight = 0;
  std::vector<engine::Ref<engine::SpriteRenderer>> m_SpriteList;
  std::vector<engine::Ref<engine::Camera>> m_CamToRenderList;
  float m_fSpriteScale = 1;
};

// A component holding one ScreenSwitchBase, watching through the UI camera and capturing the UI camera and
// then the main camera.
class ScreenSwitchModule : public engine::Component {
 public:
  ScreenSwitchBase* Base() const { return m_ScreenSwitchBase.get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::unique_ptr<ScreenSwitchBase> m_ScreenSwitchBase;
};
