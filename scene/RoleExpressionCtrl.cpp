/*
 * Start turns the expression list into a map, and SetExpression picks the textures from that map,
 * so it finds nothing before Start has run.
 */
#include "scene/RoleExpressionCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/Renderer.h"

void RoleExpressionCtrl::Start() {
  if (!faceRoot && !faceRootPath.empty()) faceRoot = GetGameObject().FindChild(faceRootPath);
  expDics.clear();
  // The map holds copies, so later edits to the list have no effect until Start runs again.
  for (const ExpressionData& e : expressions) expDics.emplace(e.expType, e);
}

void RoleExpressionCtrl::SetExpression(RoleExpressionType _type) {
  auto it = expDics.find(_type);
  if (it == expDics.end()) {
    engine::LogWarning("[RoleExpressionCtrl]no expression {} on {}", static_cast<int>(_type), Name());
    return;
  }
  engine::GameObject* face = faceRoot.Get();
  engine::Renderer* renderer = face ? face->GetComponent<engine::Renderer>() : nullptr;
  engine::Material* material = renderer ? renderer->material() : nullptr;
  // Covers a missing face, renderer or material, since each lookup above passes null on.
  if (!material) {
    engine::LogWarning("[RoleExpressionCtrl]no face material on {}", Name());
    return;
  }
  material->SetTexture("_MainTex", it->second.mainTex);
  material->SetTexture("_BumpMap", it->second.normalTex);
}
