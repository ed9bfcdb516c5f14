/*
 * Takes a picture of a set of cameras and hangs it as a sprite under a watching camera. The watch
 * camera and the screen width give the sprite scale, so the size must be known before
 * SetWatchCamera is called. CreateSprite then captures and places the picture with that scale. The
 * module sets all this up from the UI camera in Start, after Awake has made the object.
 */
#include "ui/ScreenSwitchBase.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/world/Camera.h"
#include "engine/world/RenderTexture.h"
#include "engine/world/SpriteRenderer.h"
#include "ui/UIManager.h"

ScreenSwitchBase::ScreenSwitchBase() { Setup(); }

void ScreenSwitchBase::Setup() {
  engine::Engine* engine = engine::Engine::Current();
  m_iScreenWidth = engine ? engine->App().screenWidth : 0;
  m_iScreenHeight = engine ? engine->App().screenHeight : 0;
}

engine::Camera* ScreenSwitchBase::WatchCamera() const { return m_WatchCamera.Get(); }

void ScreenSwitchBase::SetWatchCamera(engine::Camera* _kCam) {
  m_WatchCamera = _kCam;
  // Without a camera or a screen width the earlier scale stays; the test also keeps the division
  // below from dividing by zero.
  if (!_kCam || m_iScreenWidth <= 0) return;
  const float at = _kCam->nearClipPlane + 1;
  const engine::Vector3 right = _kCam->ViewportToWorldPoint({1, 0, at});
  const engine::Vector3 left = _kCam->ViewportToWorldPoint({0, 0, at});
  // World width of the view one unit beyond the near plane, per screen pixel, times 10000: a view
  // 19.2 wide on 1920 pixels gives a scale of 100. A later Setup does not recompute it.
  m_fSpriteScale = (right.x - left.x) / static_cast<float>(m_iScreenWidth) * 100 * 100;
}

void ScreenSwitchBase::AddCamera(engine::Camera* cam) {
  if (!cam) return;
  for (const auto& c : m_CamToRenderList)
    if (c.Get() == cam) return;
  m_CamToRenderList.emplace_back(cam);
}

engine::TexturePtr ScreenSwitchBase::CaptureScreenshot(const engine::Rect& rect, int _iWidth, int _iHeight) {
  auto target = std::make_shared<engine::RenderTexture>(_iWidth, _iHeight, 0);
  target->name = "ScreenSwitchCapture";
  target->Create();
  engine::TexturePtr texture = engine::Texture::Create(_iWidth, _iHeight, "ScreenSwitchShot");
  std::vector<engine::Camera*> drawn;
  for (const auto& c : m_CamToRenderList)
    if (engine::Camera* cam = c.Get()) {
      cam->targetTexture = target;
      cam->Render();
      drawn.push_back(cam);
    }
  // ReadPixels reads from the active target, so it is set after the cameras have drawn and before
  // the read.
  engine::RenderTexture::SetActive(target);
  texture->ReadPixels(rect, 0, 0);
  // The cameras let go of the target before it is released; each is left with no target texture.
  for (engine::Camera* cam : drawn) cam->targetTexture = nullptr;
  engine::RenderTexture::SetActive(nullptr);
  target->Release();
  return texture;
}

void ScreenSwitchBase::CreateSprite(const engine::Rect& rect, int w, int h) {
  // Captured before the holder exists, so the new sprite is not in its own picture.
  engine::TexturePtr texture = CaptureScreenshot(rect, w, h);
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  engine::Camera* watch = m_WatchCamera.Get();
  engine::GameObject* holder = engine->CreateObject("Sprite_", watch ? &watch->GetGameObject() : nullptr);
  holder->SetLayer(engine::Layers::NameToLayer("UI"));
  // Local to the watch camera, so the sprite follows it. The pivot at 0.5 centres the picture on
  // this point.
  holder->GetTransform().SetLocalPosition({0, 0, 100});
  holder->GetTransform().SetLocalScale({m_fSpriteScale, m_fSpriteScale, 1});
  auto* renderer = holder->AddComponent<engine::SpriteRenderer>();
  renderer->sortingOrder = 100;
  renderer->sprite = engine::Sprite::Create(
      std::move(texture), engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, engine::Vector2(0.5f));
  m_SpriteList.emplace_back(renderer);
}

void ScreenSwitchModule::Awake() { m_ScreenSwitchBase = std::make_unique<ScreenSwitchBase>(); }

void ScreenSwitchModule::Start() {
  UIManager* ui = UIManager::GetInst();
  engine::Camera* uiCamera = ui ? ui->UICamera() : nullptr;
  if (!uiCamera) return;
  m_ScreenSwitchBase->SetWatchCamera(uiCamera);
  m_ScreenSwitchBase->AddCamera(uiCamera);
  // Skipped when there is no main camera, or when it is the UI camera already added.
  m_ScreenSwitchBase->AddCamera(engine::Camera::main());
}
