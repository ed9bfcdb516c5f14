/*
 * Shares one overlay material, `g_overlay`, among all these components. Awake fills it if it is
 * still empty, and Start, which runs later, hands it to the graphics found below the object.
 */
#include "ui/AddGUIOverlayShader.h"

#include "engine/assets/Resources.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <memory>

namespace {

engine::MaterialPtr g_overlay;
// Dropping the material on a process reset makes the next Awake load it afresh.
const bool kReset = engine::ProcessState::OnReset([] { g_overlay.reset(); });

}  // namespace

void AddGUIOverlayShader::Awake() {
  if (g_overlay) return;
  // The load only tests that the asset exists; the shared material is then built from its path and
  // shader name.
  if (!engine::Resources::Load(MaterialPath, engine::AssetType::Material)) {
    engine::LogError("!!!AddGUIOverlayShader Error: Shader(UI/Overlay) not find!!!");
    return;
  }
  g_overlay = std::make_shared<engine::Material>(MaterialPath, "UI/Overlay");
}

void AddGUIOverlayShader::Start() {
  // Without the material they get none, which draws them with their default one.
  for (engine::Graphic* g : GetGameObject().GetComponentsInChildren<engine::Graphic>(true))
    if (dynamic_cast<engine::Text*>(g) || dynamic_cast<engine::Image*>(g) || dynamic_cast<engine::RawImage*>(g))
      g->SetMaterial(g_overlay);
}
