/*
 * Collects the renderers of registered models and, each late frame, fits a light camera and the
 * projector around their joint bounds. The static methods find the current projector and pass the
 * work to it. Registering moves a model to the caster layer and may hide its "Shadow" child;
 * removal undoes both. The render texture lives only while there are casters: the first one marks
 * it dirty, LateUpdate builds it, and removing the casters releases it. Setters only mark it dirty
 * too, so their values take effect at the next build.
 */
#include "scene/ShadowProjector.h"

#include "delivery/scenes/SceneSchedulerNative.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "engine/world/Projector.h"
#include "engine/world/Renderer.h"
#include "frame/Util.h"
#include "scene/ShadowUtils.h"

#include <algorithm>

namespace {

engine::Ref<ShadowProjector> g_instance;
// Set once a lookup has been tried, so that clearing casters before any use does not search the
// scene.
bool g_lookedUp = false;
// Registered during static initialization; a process reset drops the cached instance and the flag
// together.
const bool kReset = engine::ProcessState::OnReset([] { ShadowProjector::ForgetInstance(); });

int LayerOf(const char* name) { return engine::Layers::NameToLayer(name); }

}  // namespace

void ShadowProjector::ForgetInstance() {
  g_instance.Reset();
  g_lookedUp = false;
}

ShadowProjector* ShadowProjector::GetInstance(bool isReset) {
  // A forced lookup that finds no projector leaves the earlier instance in place, and that one is
  // returned.
  if (!g_instance || isReset) {
    g_lookedUp = true;
    if (engine::GameObject* o = SceneSchedulerNative::Find("ShadowProjector"))
      if (auto* p = o->GetComponent<ShadowProjector>()) g_instance = p;
  }
  return g_instance.Get();
}

// The rotation is copied once, so a light that turns later is not followed. A null light clears
// the reference but keeps the current rotation.
void ShadowProjector::SetLightObject(engine::GameObject* light) {
  ShadowProjector* p = GetInstance(true);
  if (!p) return;
  p->m_LightObject = light;
  if (light) p->GetTransform().SetRotation(light->GetTransform().Rotation());
}

bool ShadowProjector::AddShadowCasterList(engine::GameObject* root, bool hideOldShadow, bool isReset) {
  ShadowProjector* p = GetInstance(isReset);
  if (!p) return false;
  p->SetShadowCasterList(root, hideOldShadow);
  auto& list = p->m_ShadowProjectorList;
  // The projector lists itself once, however many models are added; RemoveAllShadowCasterList
  // walks this list.
  if (std::find(list.begin(), list.end(), p) == list.end()) list.emplace_back(p);
  return true;
}

void ShadowProjector::RemoveAllShadowCasterList() {
  if (!g_lookedUp && !g_instance) return;
  ShadowProjector* p = GetInstance(false);
  if (!p) return;
  auto projectors = std::move(p->m_ShadowProjectorList);
  p->m_ShadowProjectorList.clear();
  for (auto& ref : projectors)
    if (ShadowProjector* each = ref.Get()) each->RemoveShadowCasterList();
  for (auto& shadow : p->m_ShadowObjList)
    if (engine::GameObject* o = shadow.Get()) o->SetActive(true);
  p->m_ShadowObjList.clear();
}

void ShadowProjector::Start() {
  projector_ = GetGameObject().GetComponent<engine::Projector>();
  if (!lightCamera_) {
    auto* camera = GetGameObject().AddComponent<engine::Camera>();
    camera->orthographic = true;
    int caster = LayerOf("ShadowCaster");
    // NameToLayer may give a negative number, which must not be shifted; the mask is then 0 and
    // the camera draws nothing. Layer 9 would give 512.
    camera->cullingMask = caster >= 0 ? 1 << caster : 0;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 0};
    camera->SetReplacementShader(shadowReplaceShader, "RenderType");
    // Stays off until BuildTexture gives it a target, so it never draws without one.
    camera->SetEnabled(false);
    camera->orthographicSize = 1;
    camera->nearClipPlane = 0;
    camera->farClipPlane = 0.1f;
    lightCamera_ = camera;
  }
  if (engine::Projector* projector = projector_.Get()) {
    int receive = LayerOf("ShadowReceive");
    // The mask names what to ignore: every layer but the receiving one. Without that layer, -1
    // sets all bits and the shadow falls on nothing.
    projector->ignoreLayers = receive >= 0 ? ~(1 << receive) : -1;
  }
  // A light set before Start wins; otherwise the first sibling with the default name is taken.
  if (!m_LightObject)
    if (engine::GameObject* parent = GetGameObject().Parent())
      for (engine::GameObject* child : parent->Children())
        if (child->Name() == m_DefaultLightNodeName) {
          m_LightObject = child;
          break;
        }
  if (engine::GameObject* light = m_LightObject.Get()) GetTransform().SetRotation(light->GetTransform().Rotation());
}

void ShadowProjector::SetShadowCasterList(engine::GameObject* root, bool hideOldShadow) {
  if (!root) return;
  // Remembered before the layer changes, so that RemoveShadowCasterList can move the root back
  // even if no renderer gets registered below.
  changedLayerList_.emplace_back(root);
  int caster = LayerOf("ShadowCaster");
  Lumbra::Util::SetLayer(root, caster);
  if (hideOldShadow)
    for (engine::GameObject* child : root->Children())
      if (child->Name() == "Shadow") {
        // Only the first direct child with this name is hidden, and it is kept for
        // RemoveAllShadowCasterList to show again.
        m_ShadowObjList.emplace_back(child);
        child->SetActive(false);
        break;
      }
  // If the root did not end up on the caster layer, its renderers are not collected.
  if (root->Layer() != caster) return;
  for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>()) {
    if (std::find(m_shadowCasterList.begin(), m_shadowCasterList.end(), r) != m_shadowCasterList.end()) continue;
    m_shadowCasterList.emplace_back(r);
    // The first caster after an empty list needs a texture, because the last removal released it.
    if (m_shadowCasterList.size() == 1) textureDirty_ = true;
  }
}

void ShadowProjector::ReleaseTexture() {
  if (!texture_) return;
  // The camera lets go of the texture and stops before the texture is released, so it cannot
  // render into a dead target.
  if (engine::Camera* camera = lightCamera_.Get()) {
    camera->targetTexture.reset();
    camera->SetEnabled(false);
  }
  texture_->Release();
  texture_.reset();
}

void ShadowProjector::RemoveShadowCasterList() {
  m_shadowCasterList.clear();
  ReleaseTexture();
  // Roots go to "Character" whatever layer they had before they were registered.
  int character = LayerOf("Character");
  for (auto& root : changedLayerList_)
    if (engine::GameObject* o = root.Get()) Lumbra::Util::SetLayer(o, character);
  changedLayerList_.clear();
}

void ShadowProjector::BuildTexture() {
  engine::Projector* projector = projector_.Get();
  // Returns with the dirty flag still set, so each later frame tries again until there is a
  // projector.
  if (!projector) return;
  ReleaseTexture();
  bool gles3 = GetEngine().App().graphicsDeviceType == engine::GraphicsDeviceType::OpenGLES3;
  // The 16-bit format halves the memory on OpenGL ES 3: 256 x 256 pixels take 128 KB instead of
  // 256 KB.
  texture_ = std::make_shared<engine::RenderTexture>(
      static_cast<int>(m_TextureWidth), static_cast<int>(m_TextureHeight), 0,
      gles3 ? engine::RenderTextureFormat::ARGB4444 : engine::RenderTextureFormat::ARGB32);
  texture_->name = "ShadowTex";
  texture_->linear = true;
  texture_->antiAliasing = 1;
  texture_->useMipMap = false;
  texture_->filterMode = engine::FilterMode::Bilinear;
  texture_->wrapMode = engine::TextureWrapMode::Clamp;
  texture_->Create();
  if (engine::Material* m = projector->material.get()) {
    // The material refers to the texture by name, so this name must match the one set above.
    m->SetTexture("_ShadowTex", texture_->name);
    m->SetFloat("_bulerWidth", m_bulerWidth);
    m->SetFloat("_shadowfactor", m_ShadowFactor);
  }
  if (engine::Camera* camera = lightCamera_.Get()) {
    camera->targetTexture = texture_;
    camera->SetEnabled(true);
  }
  textureDirty_ = false;
}

void ShadowProjector::LateUpdate() {
  engine::Camera* camera = lightCamera_.Get();
  if (!camera || !camera->GetGameObject().ActiveInHierarchy() || m_shadowCasterList.empty()) return;
  if (textureDirty_) BuildTexture();
  bool any = false;
  engine::Bounds box;
  for (auto& ref : m_shadowCasterList) {
    engine::Renderer* r = ref.Get();
    if (!r) continue;
    engine::Bounds b = r->bounds();
    // The first live renderer sets the box; growing a default box instead would also take in the
    // area that one covers.
    if (!any) {
      box = b;
      any = true;
    } else {
      box.Encapsulate(b.Min());
      box.Encapsulate(b.Max());
    }
  }
  // With every caster destroyed, the camera and projector keep their last fit.
  if (!any) return;
  // Extents are half sizes, so an offset of 0.5 makes the box 1 unit longer along each axis.
  box.extents += engine::Vector3(boundsOffset);
  ShadowUtils::SetLightCamera(box, *camera);
  if (engine::Projector* projector = projector_.Get()) {
    // The projector takes over the camera's fitted view, so the shadow lands where the casters
    // were captured.
    projector->aspectRatio = camera->aspect();
    projector->orthographicSize = camera->orthographicSize;
    projector->nearClipPlane = camera->nearClipPlane;
    projector->farClipPlane = camera->farClipPlane;
  }
}

engine::Camera* ShadowProjector::LightCamera() const { return lightCamera_.Get(); }
engine::Projector* ShadowProjector::GetProjector() const { return projector_.Get(); }

void ShadowProjector::SetBulerWidth(float v) {
  if (v != m_bulerWidth) textureDirty_ = true;
  m_bulerWidth = v;
}
void ShadowProjector::SetShadowFactor(float v) {
  if (v != m_ShadowFactor) textureDirty_ = true;
  m_ShadowFactor = v;
}
void ShadowProjector::SetTextureWidth(TextureWidthEnum v) {
  if (v != m_TextureWidth) textureDirty_ = true;
  m_TextureWidth = v;
}
void ShadowProjector::SetTextureHeight(TextureWidthEnum v) {
  if (v != m_TextureHeight) textureDirty_ = true;
  m_TextureHeight = v;
}

// True with the defaults, because the blur level is 1. With blur 0 and no supersampling,
// multisampling counts only from mip level 1 up.
bool ShadowProjector::useIntermediateTexture() const {
  return m_superSampling != TextureSuperSample::x1 || m_blurLevel > 0 ||
         (m_mipLevel > 0 && m_multiSampling != TextureMultiSample::x1);
}
