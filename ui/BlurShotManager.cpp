/*
 * Takes a picture of the scene and the interface, blurs it and shows it below a chosen object.
 * Snapshot comes first and leaves the result in `curTexture_`; Mount shows it and does nothing
 * without it; Remove releases the textures and destroys the shown object. The texture on show can
 * be older than `curTexture_`, so Snapshot and Remove compare the two before releasing either by
 * hand.
 */
#include "ui/BlurShotManager.h"

#include "engine/assets/Asset.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "engine/world/Graphics.h"
#include "frame/ResourceManager.h"
#include "ui/UIManager.h"

#include <algorithm>

const BlurOptions BlurOptions::Default{2, 0.f, 2};

namespace {

constexpr const char* kDownSampleValue = "_DownSampleValue";
constexpr float kReferenceHeight = 750.f;  // the UI root's reference height

std::unique_ptr<BlurShotManager> g_instance;
engine::Ref<engine::GameObjectTemplate> g_templateCache;
// A process reset drops the manager and the cached template, so the next use builds both again.
const bool kReset = engine::ProcessState::OnReset([] {
  g_instance.reset();
  g_templateCache.Reset();
});

// Draws the camera into the texture and points it back at the screen.
void RenderInto(engine::Camera* camera, const engine::RenderTexturePtr& texture) {
  if (!camera) return;
  camera->targetTexture = texture;
  camera->Render();
  camera->targetTexture = nullptr;
}

}  // namespace

BlurShotManager& BlurShotManager::Instance() {
  if (!g_instance) g_instance = std::make_unique<BlurShotManager>();
  return *g_instance;
}

// Asks the mounted object itself what it shows, so the answer is null when nothing is mounted.
engine::RenderTexturePtr BlurShotManager::MountedTexture() const {
  engine::GameObject* shot = curBlurObj_.Get();
  auto* image = shot ? shot->GetComponentInChildren<engine::RawImage>(true) : nullptr;
  return image ? image->renderTexture() : nullptr;
}

void BlurShotManager::Snapshot(int downSampleNum, float blurSpreadSize, int blurIterations) {
  blurOpt = {downSampleNum, blurSpreadSize, blurIterations};
  // A texture still on show is not released here, or the mounted image would lose its picture;
  // Remove releases it later.
  if (curTexture_ && curTexture_ != MountedTexture()) curTexture_->Release();
  curTexture_.reset();
  Capture();
  // Capture leaves the texture empty when there is no engine.
  if (curTexture_) Blur();
}

void BlurShotManager::Capture() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) {
    engine::LogError("BlurShotManager: no engine to take a snapshot in");
    return;
  }
  // A shift outside 0..30 is undefined; the texture keeps at least one pixel each way.
  int shift = std::clamp(blurOpt.DownSampleNum, 0, 30);
  // Each step halves the size: 1334 by 750 with a shift of 2 gives 333 by 187.
  int width = std::max(1, engine->App().screenWidth >> shift);
  int height = std::max(1, engine->App().screenHeight >> shift);
  auto texture = std::make_shared<engine::RenderTexture>(width, height, 16, engine::RenderTextureFormat::ARGB32);
  texture->name = "BlurShot";
  texture->filterMode = engine::FilterMode::Bilinear;
  texture->useMipMap = false;
  texture->Create();
  curTexture_ = texture;
  engine::RenderTexture::SetActive(texture);
  engine::Camera* main = engine::Camera::main();
  if (!main) return;
  // The scene is drawn first and the interface after it into the same texture, so the interface
  // lies on top.
  RenderInto(main, texture);
  RenderInto(UIManager::GetInst()->UICamera(), texture);
  engine::RenderTexture::SetActive(nullptr);
}

void BlurShotManager::Blur() {
  // The material is made once and reused. A missing shader is looked for again at the next
  // snapshot, and Mount can still show the sharp picture.
  if (!m_blurMaterial) {
    m_blurShader = engine::Shader::Find(ShaderName);
    if (!m_blurShader) {
      engine::LogError("BlurShotManager: shader \"{}\" not found, the snapshot stays unblurred", ShaderName);
      return;
    }
    m_blurMaterial = std::make_shared<engine::Material>(*m_blurShader);
  }
  engine::Material& mat = *m_blurMaterial;
  const engine::RenderTexturePtr& shot = curTexture_;
  // The spread shrinks with the texture: a shift of 2 gives 1/4, so a spread of 4 counts as 1.
  // Round `i` below adds `i` to that.
  float scale = 1.f / static_cast<float>(1 << std::clamp(blurOpt.DownSampleNum, 0, 30));
  mat.SetFloat(kDownSampleValue, scale * blurOpt.BlurSpreadSize);
  auto a = engine::RenderTexture::GetTemporary(shot->width, shot->height, 0, shot->format);
  engine::Graphics::Blit(shot, a, mat, 0);
  // Each round goes from `a` to `b` with pass 1 and back with pass 2, so `a` holds the newest
  // result after every round. Releasing each source once it has been read keeps at most two
  // temporary textures in hand. With no rounds, only pass 0 has been applied.
  for (int i = 0; i < blurOpt.BlurIterations; ++i) {
    mat.SetFloat(kDownSampleValue, static_cast<float>(i) + scale * blurOpt.BlurSpreadSize);
    auto b = engine::RenderTexture::GetTemporary(shot->width, shot->height, 0, shot->format);
    engine::Graphics::Blit(a, b, mat, 1);
    engine::RenderTexture::ReleaseTemporary(a);
    a = engine::RenderTexture::GetTemporary(shot->width, shot->height, 0, shot->format);
    engine::Graphics::Blit(b, a, mat, 2);
    engine::RenderTexture::ReleaseTemporary(b);
  }
  // The final copy replaces the whole picture, so its old contents need not be kept.
  shot->DiscardContents();
  engine::Graphics::Blit(a, shot);
  engine::RenderTexture::ReleaseTemporary(a);
}

void BlurShotManager::Mount(engine::GameObject* target, float zpos) {
  // A target that already has a shot keeps it, with the picture it shows.
  if (!target || target->FindChild(ShotName) || !curTexture_) return;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  // Loaded once for all mounts; a failed load is tried again by the next one.
  if (!g_templateCache) g_templateCache = ResourceManager::LoadFromLocalRes<engine::GameObjectTemplate>(TemplatePath);
  engine::GameObjectTemplate* prefab = g_templateCache.Get();
  if (!prefab) {
    engine::LogError("BlurShotManager: template \"{}\" not found", TemplatePath);
    return;
  }
  engine::GameObject* shot = prefab->Instantiate(*engine, target);
  if (!shot) return;
  shot->SetName(ShotName);
  // The first sibling is drawn before the others, so the picture lies behind the target's other
  // children.
  shot->SetAsFirstSibling();
  shot->GetTransform().SetLocalPosition({0.f, 0.f, zpos});
  // Fill the parent through the anchors; past 2:1 also cover the sides beyond the 2:1 area.
  if (auto* rect = engine::RectTransform::Ensure(*shot)) {
    rect->SetSizeDelta({0.f, 0.f});
    float w = static_cast<float>(engine->App().screenWidth), h = static_cast<float>(engine->App().screenHeight);
    if (h > 0 && w / h > 2.f) {
      // Half the excess width, converted from pixels to reference units: a 2400 by 1000 screen
      // gives (2400 - 2000) * 0.5 * 750 / 1000 = 150 on each side.
      float d = (w - 2.f * h) * 0.5f * kReferenceHeight / h;
      rect->SetOffsetMin(rect->offsetMin() - engine::Vector2(d, 0.f));
      rect->SetOffsetMax(rect->offsetMax() + engine::Vector2(d, 0.f));
    }
  }
  if (auto* image = shot->GetComponentInChildren<engine::RawImage>(true)) image->SetRenderTexture(curTexture_);
  else engine::LogError("BlurShotManager: template \"{}\" has no raw image", TemplatePath);
  curBlurObj_ = shot;
}

void BlurShotManager::Remove(bool) {
  // After a newer Snapshot the shown texture is no longer `curTexture_` and needs its own release.
  // When they are the same, the block below releases it once.
  if (engine::RenderTexturePtr shown = MountedTexture(); shown && shown != curTexture_) shown->Release();
  if (curTexture_) {
    // The active target may be the very texture about to be released, so it is unset first.
    engine::RenderTexture::SetActive(nullptr);
    curTexture_->Release();
    curTexture_.reset();
  }
  if (engine::GameObject* shot = curBlurObj_.Get()) {
    // Without an engine there is nothing to destroy the object with, and only the reference is
    // dropped.
    if (engine::Engine* engine = engine::Engine::Current()) engine->Destroy(shot);
    curBlurObj_.Reset();
  }
}
