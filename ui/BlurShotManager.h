#pragma once

#include "engine/core/Object.h"
#include "engine/world/Material.h"
#include "engine/world/RenderTexture.h"

#include <memory>

namespace engine {
class GameObject;
class GameObjectTemplate;
}  // namespace engine

// How a snapshot is reduced and blurred.
struct BlurOptions {
  int DownSampleNum = 2;  // the snapshot is the screen size shifted right by this
  float BlurSpreadSize = 0.f;
  int BlurIterations = 2;

  static const BlurOptions Default;
};

// Takes a reduced, blurred snapshot of the screen (main camera, then the UI camera) and shows it as a
// full-screen background placed first under a chosen UI object. One per process, made on first use.
class BlurShotManager {
 public:
  static constexpr const char* ShaderName = "VoskGame/Efx/RapidBlurEffect";
  static constexpr const char* TemplatePath = "UIPrefab/UI_BlurBackgroundShot";
  static constexpr const char* ShotName = "UI_BlurBackgroundShot(Clone)";

  static BlurShotManager& Instance();

  // A new snapshot replaces the current one; the replaced texture is released unless the mounted background
  // still shows it (Remove releases it then). Without a main camera the texture is blurred but empty;
  // without the blur shader (logged) it stays unblurred.
  void Snapshot() {
    Snapshot(BlurOptions::Default.DownSampleNum, BlurOptions::Default.BlurSpreadSize,
             BlurOptions::Default.BlurIterations);
  }
  void Snapshot(int downSampleNum, float blurSpreadSize, int blurIterations);
  // Shows the snapshot under `target`, first among its children, at depth `zpos`. Nothing without a target
  // or a snapshot, when the target already carries a background, or when the template is missing (logged).
  void Mount(engine::GameObject* target, float zpos);
  // Releases the snapshot and destroys the mounted background; `removeAll` changes nothing.
  void Remove(bool removeAll = true);

  static void Lua_Snapshot() { Instance().Snapshot(); }
  static void Lua_Snapshot(int downSampleNum, float blurSpreadSize, int blurIterations) {
    Instance().Snapshot(downSampleNum, blurSpreadSize, blurIterations);
  }
  static void Lua_Mount(engine::GameObject* target, float zpos) { Instance().Mount(target, zpos); }
  static void Lua_Remove() { Instance().Remove(); }

  BlurOptions blurOpt = BlurOptions::Default;
  const engine::RenderTexturePtr& curTexture() const { return curTexture_; }
  engine::GameObject* curBlurObj() const { return curBlurObj_.Get(); }

 private:
  void Capture();
  void Blur();
  // The texture the mounted background shows; null when none is mounted.
  engine::RenderTexturePtr MountedTexture() const;

  std::shared_ptr<engine::Shader> m_blurShader;
  std::shared_ptr<engine::Material> m_blurMaterial;
  engine::RenderTexturePtr curTexture_;
  engine::Ref<engine::GameObject> curBlurObj_;
};
