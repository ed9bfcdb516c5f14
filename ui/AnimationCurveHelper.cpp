/*
 * SetAnimationCurveData stacks the entries and records their places; Update then derives each x
 * from the recorded x and the entry's current height. Entries moved up or down from elsewhere thus
 * slide along the curve, and offsets do not add up over frames.
 */
#include "ui/AnimationCurveHelper.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

void AnimationCurveHelper::SetAnimationCurveData(engine::GameObject* midObj) {
  if (!midObj) return;
  const auto& app = GetEngine().App();
  isIpad =
      app.screenHeight > 0 && static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight) <= 1.3333334f;
  midPosY = midObj->GetTransform().Position().y;
  GoList.clear();
  engine::GameObject& self = GetGameObject();
  for (size_t i = 0; i < self.ChildCount(); ++i) {
    engine::GameObject* child = self.GetChild(i);
    if (!child->ActiveSelf()) continue;
    Vector3 p = child->GetTransform().Position();
    child->GetTransform().SetPosition({p.x, midPosY, 0});
    GoList.emplace_back(child);
  }
  int n = static_cast<int>(GoList.size());
  if (n == 0) return;
  auto* first = GoList.front()->GetComponent<engine::RectTransform>();
  float h = first ? first->rect().height : 0.f;
  // `k` is the entry whose height term is zero; earlier ones go above it, later ones below. Five
  // entries give 2 + 1 = 3, eight give 4, or 3 when `isIpad` is set.
  int k = n > 6 ? (isIpad ? 3 : 4) : n / 2 + (n > 2 ? 1 : 0);
  float s = isIpad ? 0.15f : 0.2f;
  originalGoPos.clear();
  for (int i = 0; i < n; ++i) {
    engine::Transform& t = GoList[static_cast<size_t>(i)]->GetTransform();
    float y = midPosY + h * static_cast<float>(k - i) / 100.f - s * static_cast<float>(i) - 0.05f;
    t.SetPosition({t.Position().x, y, 0});
    originalGoPos.emplace_back(t.Position().x, y);
  }
  isInit = true;
}

void AnimationCurveHelper::Update() {
  if (!isInit) return;
  float c = isIpad ? 1.5f : 1.7f;
  for (size_t i = 0; i < GoList.size(); ++i) {
    engine::GameObject* go = GoList[i].Get();
    if (!go) continue;
    engine::Transform& t = go->GetTransform();
    float y = t.Position().y;
    float d = std::fabs(y - midPosY);
    // `u` is 1 at the middle and 0 from a distance of 5 on. At 2.5 it is 0.5, so the curve is read
    // at 0.125; its largest input is 0.5.
    float u = 1 - std::min(1.f, d / 5);
    t.SetPosition({positionCurve.Evaluate(u * u * 0.5f) + originalGoPos[i].x - c, y, 0});
  }
}
