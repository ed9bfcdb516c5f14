/*
 * Keeps a canvas element's mesh in step with its rectangle, colour and modifiers. Setters mark the
 * vertices dirty and tell the registered callbacks; the actual fill waits until GetMesh finds a
 * reason for it and calls Rebuild. The drawn alpha combines the colour, the cross-fade colour and
 * a separate alpha that a routine can animate over frames. Raycast asks the filters from this
 * object up to the root whether a hit may stand.
 */
#include "engine/canvas/Graphic.h"

#include "engine/core/Engine.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

namespace engine {

// Switching a modifier changes the mesh but neither the rectangle nor the colour, so GetMesh would
// keep the old mesh without this mark.
void MeshModifier::OnEnable() {
  if (auto* g = GetGameObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void MeshModifier::OnDisable() {
  if (auto* g = GetGameObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

// One shared instance serves every caller, so a change made to it shows on all graphics without a
// material of their own.
MaterialPtr Graphic::defaultGraphicMaterial() {
  static MaterialPtr m = std::make_shared<Material>("Default UI Material", "UI/Default");
  return m;
}

void Graphic::Awake() { rect_ = RectTransform::Ensure(GetGameObject()); }

RectTransform& Graphic::rectTransform() const {
  // A graphic of a tree still waking (asked by a parent's wake step) has its rectangle made on first use.
  if (!rect_) rect_ = RectTransform::Ensure(GetGameObject());
  return *rect_;
}

// A disabled canvas does not end the walk; the search goes on to its parents.
Canvas* Graphic::canvas() const {
  for (GameObject* o = &GetGameObject(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) return c;
  return nullptr;
}

void Graphic::SetColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::CrossFadeColor(const Color& c) {
  if (c == crossFade_) return;
  crossFade_ = c;
  SetVerticesDirty();
}

// The factors multiply: a colour alpha of 0.8, a cross-fade alpha of 0.5 and alpha_ of 0.5 give
// 0.2.
Color Graphic::VertexColor() const {
  return {color_.r * crossFade_.r, color_.g * crossFade_.g, color_.b * crossFade_.b, color_.a * crossFade_.a * alpha_};
}

void Graphic::SetMaterial(MaterialPtr m) {
  material_ = std::move(m);
  SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
  dirty_ = true;
  // Because the pass runs over a copy, a callback removed by another one during the pass is still
  // called this once.
  auto callbacks = dirtyCallbacks_;  // a callback may unregister itself
  for (auto& [id, fn] : callbacks) fn();
}

void Graphic::SetMaterialDirty() {}

void Graphic::SetAllDirty() {
  SetMaterialDirty();
  SetVerticesDirty();
}

// Ids count up from 1 and are not reused, so an old id cannot remove a later callback.
int Graphic::RegisterDirtyVerticesCallback(std::function<void()> fn) {
  dirtyCallbacks_.emplace_back(nextCallback_, std::move(fn));
  return nextCallback_++;
}

void Graphic::UnregisterDirtyVerticesCallback(int id) {
  std::erase_if(dirtyCallbacks_, [id](const auto& e) { return e.first == id; });
}

// Fills, then lets the enabled modifiers edit the result in component order, each seeing the edits
// before it. The mark is cleared at the end, so a SetVerticesDirty made during the fill does not
// bring another rebuild. It reads rect_ directly, so Awake or rectTransform() must have run
// before.
void Graphic::Rebuild() {
  helper_.Clear();
  OnPopulateMesh(helper_);
  for (Component* c : GetGameObject().Components())
    if (auto* m = dynamic_cast<MeshModifier*>(c); m && m->IsActiveAndEnabled()) m->ModifyMesh(helper_);
  helper_.FillMesh(mesh_);
  builtRect_ = rect_->rect();
  dirty_ = false;
}

const UIMesh& Graphic::GetMesh() {
  const bool inputsChanged = FillInputsChanged();  // asked every time, so it notes each fill's inputs
  if (inputsChanged || dirty_ || !(builtRect_ == rect_->rect())) Rebuild();
  return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  vh.AddRect(GetPixelAdjustedRect(), {0, 0, 1, 1}, VertexColor());
}

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
  bool valid = true;
  for (GameObject* o = &GetGameObject(); o && valid; o = o->Parent())
    o->ForEachComponent([&](Component* c) {
      // ForEachComponent visits the remaining components even after a veto; testing valid here
      // keeps a later filter from overturning it.
      if (auto* f = dynamic_cast<RaycastFilter*>(c); valid && f && c->IsActiveAndEnabled())
        valid = f->IsRaycastLocationValid(screenPoint, eventCamera);
    });
  return valid;
}

Rect Graphic::GetPixelAdjustedRect() const { return rect_->rect(); }

void Graphic::SetAlpha(float alpha) {
  if (alpha == alpha_) return;
  alpha_ = alpha;
  SetVerticesDirty();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Two running fades would both write alpha_, so the old one is stopped first. The new fade
  // starts from the alpha reached so far, not from the old target.
  StopRoutine(fade_);
  fade_ = 0;
  if (duration <= 0) {
    SetAlpha(alpha);
    return;
  }
  fade_ = StartRoutine(FadeAlpha(alpha_, alpha, duration, ignoreTimeScale));
}

Routine Graphic::FadeAlpha(float from, float to, float duration, bool ignoreTimeScale) {
  for (double elapsed = 0; !ReachedDuration(elapsed, duration);) {
    co_await NextFrame();
    const TimeState& time = GetEngine().Time();
    elapsed += ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    SetAlpha(ReachedDuration(elapsed, duration)
                 ? to
                 : math::LerpUnclamped(from, to, static_cast<float>(elapsed / duration)));
  }
  // Clears the id of the finished routine, so a later CrossFadeAlpha does not try to stop it.
  fade_ = 0;
}

// The mesh does not depend on the clip rectangle, so nothing is marked dirty.
void Graphic::SetClipRect(const Rect& r, bool enabled) {
  clipRect_ = r;
  clipEnabled_ = enabled;
}

}  // namespace engine
