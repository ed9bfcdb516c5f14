/*
 * Fits a particle effect into its panel after the panel's animation has settled. Update searches
 * the parents for a mask and an animator, waits while the animator plays, then hands the mask to
 * SetUp, which prepares materials, clip rectangles and scale. OnDisable takes the scale back, so
 * repeated enabling does not accumulate it.
 */
#include "ui/EffectMask.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <algorithm>

namespace {

constexpr float kIconWidth = 130.f;  // the width the icon effects are made for

engine::MaterialPtr g_maskMaterial;
// Drops the shared material when the process state is reset, so the next SetUp under a mask loads
// it again.
const bool kReset = engine::ProcessState::OnReset([] { g_maskMaterial.reset(); });

// The package's particle-mask material, loaded once; null (logged) when the package lacks it.
engine::MaterialPtr MaskMaterial() {
  if (!g_maskMaterial) {
    if (!engine::Resources::Load(EffectMask::MaskMaterialPath, engine::AssetType::Material)) {
      engine::LogError("EffectMask: material \"{}\" not found", EffectMask::MaskMaterialPath);
      return nullptr;
    }
    g_maskMaterial = std::make_shared<engine::Material>(EffectMask::MaskMaterialPath, "UI/PSMask");
  }
  return g_maskMaterial;
}

}  // namespace

void EffectMask::OnEnable() {
  isDone = false;
  isPosDone = false;
  scaledObject.clear();
}

void EffectMask::OnDisable() {
  // Dividing by the factor undoes SetUp's multiplication; a factor of 0 has no inverse. Width 65
  // gives 65 / 130 = 0.5, so a scale of 2 became 1 and returns to 2.
  if (maskMode != MaskMode::ICON || extraScale == 0) return;
  for (const auto& ref : scaledObject)
    if (engine::GameObject* o = ref.Get()) o->GetTransform().SetLocalScale(o->GetTransform().LocalScale() / extraScale);
  scaledObject.clear();
}

void EffectMask::Update() {
  if (isDone || !GetGameObject().Parent()) return;
  auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;  // not a UI object
  // Measured again on each waiting frame, so the size that counts is the one when the animation
  // has ended.
  extraScale = rect->rect().width / kIconWidth;
  engine::GameObject* maskHolder = nullptr;
  engine::Animator* animator = nullptr;
  for (engine::GameObject* p = GetGameObject().Parent(); p; p = p->Parent()) {
    if (!maskHolder && p->GetComponent<engine::RectMask2D>()) {
      maskHolder = p;
      hasSetMaskMat = false;
    }
    if (!animator) animator = p->GetComponent<engine::Animator>();
  }
  if (animator && animator->Enabled() && animator->CurrentStateNormalizedTime() < 1.f && !isPosDone) return;
  isPosDone = true;
  SetUp(maskHolder);
  isDone = true;
}

void EffectMask::SetUp(engine::GameObject* maskHolder) {
  std::vector<engine::GameObject*> scaled;
  for (engine::ParticleSystem* ps : GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    if (engine::ParticleSystemRenderer* renderer = ps->renderer())
      if (engine::Material* own = renderer->OwnMaterial()) {
        // Written in both cases, so a material set up under a mask gets the unmasked values once
        // the effect is enabled without one.
        own->SetFloat("_StencilComp", maskHolder ? 4.f : 8.f);
        own->SetFloat("_Stencil", maskHolder ? 2.f : 0.f);
      }
    engine::GameObject* o = &ps->GetGameObject();
    // One object can come up through several particle systems; the list keeps it from being scaled
    // twice.
    if (maskMode != MaskMode::ICON || std::find(scaled.begin(), scaled.end(), o) != scaled.end()) continue;
    scaled.push_back(o);
    o->GetTransform().SetLocalScale(o->GetTransform().LocalScale() * extraScale);
    scaledObject.emplace_back(o);
  }
  engine::Rect clip = maskHolder ? maskHolder->GetComponent<engine::RectMask2D>()->canvasRect() : engine::Rect{};
  for (engine::MaskableGraphic* g : GetGameObject().GetComponentsInChildren<engine::MaskableGraphic>(true))
    g->SetClipRect(clip, maskHolder != nullptr);
  if (!maskHolder) return;
  engine::MaterialPtr material = MaskMaterial();
  auto* image = maskHolder->GetComponent<engine::Image>();
  if (!image) {
    image = maskHolder->AddComponent<engine::Image>();
    // The added image is there to carry the material and must not catch pointer input meant for
    // the content.
    image->raycastTarget = false;
    image->SetMaterial(material);
  } else if (image->material() != material) {
    image->SetMaterial(material);
  }
  hasSetMaskMat = true;
}
