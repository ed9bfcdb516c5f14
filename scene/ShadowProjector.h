#pragma once

#include "engine/core/Component.h"
#include "engine/world/RenderTexture.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Projector;
class Renderer;
}  // namespace engine

enum class TextureWidthEnum { _16 = 16, _32 = 32, _64 = 64, _128 = 128, _256 = 256, _512 = 512 };
enum class TextureMultiSample { x1 = 1, x2 = 2, x4 = 4, x8 = 8 };
enum class TextureSuperSample { x1 = 1, x4 = 2, x16 = 4 };

// The scene's projected shadow: an orthographic light camera on this object draws the registered casters
// (layer "ShadowCaster") into a small render texture that the projector throws onto the "ShadowReceive"
// layer. Every late frame the camera is fitted around the casters.
class ShadowProjector : public engine::Component {
 public:
  static constexpr const char* m_DefaultLightNodeName = "Parkour_light_Cha";
  const char* TypeName() const override { return "ShadowProjector"; }

  // The scene object "ShadowProjector"'s component, looked up when there is none or with `isReset`.
  static ShadowProjector* GetInstance(bool isReset);
  static void SetLightObject(engine::GameObject* light);
  // Registers the model's renderers as casters of the current projector; false without one.
  static bool AddShadowCasterList(engine::GameObject* root, bool hideOldShadow, bool isReset);
  // Drops every caster of every projector given casters, and shows the hidden blob shadows again.
  static void RemoveAllShadowCasterList();
  static void ForgetInstance();

  engine::Ref<engine::GameObject> m_LightObject;
  std::string shadowReplaceShader = "Hidden/ShadowReplace";
  float boundsOffset = 0;
  std::string m_ShadowMaskString = "ShadowCaster";
  TextureMultiSample m_multiSampling = TextureMultiSample::x4;
  TextureSuperSample m_superSampling = TextureSuperSample::x1;
  int m_mipLevel = 0;
  int m_blurLevel = 1;

  void SetShadowCasterList(engine::GameObject* root, bool hideOldShadow);
  void RemoveShadowCasterList();

  float BulerWidth() const { return m_bulerWidth; }
  void SetBulerWidth(float v);
  float ShadowFactor() const { return m_ShadowFactor; }
  void SetShadowFactor(float v);
  TextureWidthEnum TextureWidth() const { return m_TextureWidth; }
  void SetTextureWidth(TextureWidthEnum v);
  TextureWidthEnum TextureHeight() const { return m_TextureHeight; }
  void SetTextureHeight(TextureWidthEnum v);
  void SetTexturePropertyDirty() { textureDirty_ = true; }
  bool useIntermediateTexture() const;

  engine::Camera* LightCamera() const;
  engine::Projector* GetProjector() const;
  const engine::RenderTexturePtr& Texture() const { return texture_; }
  size_t CasterCount() const { return m_shadowCasterList.size(); }
  size_t ChangedRootCount() const { return changedLayerList_.size(); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void BuildTexture();
  void ReleaseTexture();

  TextureWidthEnum m_TextureWidth = TextureWidthEnum::_256;
  TextureWidthEnum m_TextureHeight = TextureWidthEnum::_256;
  float m_ShadowFactor = 0.338f;
  float m_bulerWidth = 1;
  bool textureDirty_ = false;
  engine::Ref<engine::Projector> projector_;
  engine::Ref<engine::Camera> lightCamera_;
  engine::RenderTexturePtr texture_;
  std::vector<engine::Ref<engine::Renderer>> m_shadowCasterList;
  std::vector<engine::Ref<ShadowProjector>> m_ShadowProjectorList;
  std::vector<engine::Ref<engine::GameObject>> changedLayerList_;
  std::vector<engine::Ref<engine::GameObject>> m_ShadowObjList;
};
