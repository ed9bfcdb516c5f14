/*
 * Drives the look of interactive UI elements from pointer and selection events, and builds
 * buttons, toggles, toggle groups and sliders on that base. Event handlers record flags, the flags
 * are reduced to a single state, and that state is shown as a tint or a swapped sprite on the
 * target graphic. Toggles and sliders send value changes through one private setter, which checks
 * the limits, updates the visuals and notifies listeners last. Other objects are held as ids and
 * looked up at each use, so a lookup may give null.
 */
#include "engine/canvas/Selectable.h"

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The cast is unchecked, so T must match the type whose id was stored; the typed setters below
// ensure that.
template <class T>
T* Lookup(ObjectId id) {
  return static_cast<T*>(Object::Resolve(id));
}

ObjectId IdOf(const Object* o) { return o ? o->Id() : ObjectId{}; }

// Alpha is scaled with the other channels: an alpha of 0.5 with a multiplier of 2 gives 1.
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

void Selectable::Awake() {
  RectTransform::Ensure(GetGameObject());
  if (!targetGraphic()) SetTargetGraphic(GetGameObject().GetComponent<Graphic>());
}

Graphic* Selectable::targetGraphic() const { return Lookup<Graphic>(target_); }
void Selectable::SetTargetGraphic(Graphic* g) {
  target_ = IdOf(g);
  // Applies the current state at once, so a new graphic does not wait for the next event to be
  // tinted.
  EvaluateAndTransition();
}
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic()); }

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) {
    // Forgets the press, so that enabling the element again does not bring it back as Pressed.
    pointerDown_ = false;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &GetGameObject())
      es->SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }

// The order of the tests is the priority: an element that is held, selected and hovered shows
// Pressed, and a non-interactable one shows Disabled whatever its flags say.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Does nothing while the event system is already changing its selection, so a selection handler
  // cannot start a nested change from here.
  if (es && !es->alreadySelecting()) es->SetSelectedGameObject(&GetGameObject());
}

void Selectable::OnDisable() {
  pointerDown_ = pointerInside_ = hasSelection_ = false;
  // Passes Normal directly, because evaluating a component that is not active and enabled would
  // give Disabled.
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::EvaluateAndTransition() { DoStateTransition(currentSelectionState(), true); }

void Selectable::DoStateTransition(SelectionState state, bool) {
  if (transition == Transition::ColorTint) {
    Graphic* g = targetGraphic();
    if (!g) return;
    // Indexed by the numeric value of SelectionState, so the entries must stay in the order of
    // that enum; the same holds for the sprites below.
    const Color* c[] = {&colors.normalColor, &colors.highlightedColor, &colors.pressedColor, &colors.selectedColor,
                        &colors.disabledColor};
    g->CrossFadeColor(Scaled(*c[static_cast<int>(state)], colors.colorMultiplier));
  } else if (transition == Transition::SpriteSwap) {
    Image* img = image();
    if (!img) return;
    // Normal has no sprite of its own: null replaces the override left by an earlier state.
    SpritePtr s[] = {nullptr, spriteState.highlightedSprite, spriteState.pressedSprite, spriteState.selectedSprite,
                     spriteState.disabledSprite};
    img->SetOverrideSprite(s[static_cast<int>(state)]);
  }
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) Select();
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(PointerEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(PointerEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition();
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnSubmit(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t->Id()) == toggles_.end()) toggles_.push_back(t->Id());
}

void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(toggles_, t->Id()); }

// Each toggle switched off here goes through its own Set, which refuses to turn off the last one
// on. `on` must therefore already report itself as on, and be registered if the group is active,
// before this is called.
void ToggleGroup::NotifyToggleOn(Toggle* on) {
  for (ObjectId id : toggles_)
    if (auto* t = Lookup<Toggle>(id); t && t != on) t->SetIsOn(false);
}

bool ToggleGroup::AnyOtherTogglesOn(const Toggle* except) const {
  for (ObjectId id : toggles_)
    if (auto* t = Lookup<Toggle>(id); t && t != except && t->isOn()) return true;
  return false;
}

void ToggleGroup::SetAllTogglesOff() {
  bool keep = allowSwitchOff;
  // Lifts the rule for the loop, since otherwise the last toggle still on would refuse to go off;
  // the group's own setting is restored afterwards.
  allowSwitchOff = true;
  for (ObjectId id : toggles_)
    if (auto* t = Lookup<Toggle>(id)) t->SetIsOn(false);
  allowSwitchOff = keep;
}

Graphic* Toggle::graphic() const { return Lookup<Graphic>(graphic_); }
void Toggle::SetGraphic(Graphic* g) {
  graphic_ = IdOf(g);
  ShowGraphic();
}

ToggleGroup* Toggle::group() const { return Lookup<ToggleGroup>(group_); }
void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group()) old->UnregisterToggle(this);
  group_ = IdOf(g);
  if (g) {
    // Registers before notifying, so that the other toggles find this one on and agree to switch
    // off.
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group()) g->UnregisterToggle(this);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group();
  // The group's last toggle that is on stays on unless the group allows none.
  if (!on && g && g->IsActiveAndEnabled() && !g->allowSwitchOff && !g->AnyOtherTogglesOn(this)) return;
  // Stored before the group is told, because the others check for another toggle that is on before
  // they go off.
  isOn_ = on;
  if (on && g && g->IsActiveAndEnabled()) g->NotifyToggleOn(this);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic()) {
    Color c = g->crossFadeColor();
    // Changes only the alpha of the cross-fade colour, so the graphic keeps any tint it carries.
    c.a = isOn_ ? 1.f : 0.f;
    g->CrossFadeColor(c);
  }
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  // Clicking the only toggle that is on in an active group without `allowSwitchOff` changes
  // nothing, as Set rejects it.
  SetIsOn(!isOn_);
}

RectTransform* Slider::fillRect() const { return Lookup<RectTransform>(fill_); }
void Slider::SetFillRect(RectTransform* r) {
  fill_ = IdOf(r);
  UpdateVisuals();
}
RectTransform* Slider::handleRect() const { return Lookup<RectTransform>(handle_); }
void Slider::SetHandleRect(RectTransform* r) {
  handle_ = IdOf(r);
  UpdateVisuals();
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

float Slider::Clamp(float v) const {
  // The limits may be given in either order; std::clamp needs the lower one first.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float clamped = Clamp(v);
  if (clamped == value_) {
    // The visuals are refreshed even when the value stays, because a limit may have moved: 0.5 in
    // 0..1 sits at 0.5, but after the maximum becomes 2 it sits at 0.25.
    UpdateVisuals();
    return;
  }
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const { return min_ == max_ ? 0.f : math::InverseLerp(min_, max_, value_); }
// Interpolates from minimum to maximum, then Set clamps and rounds: 0.25 over 10..20 gives 12.5,
// or 13 with whole numbers.
void Slider::SetNormalizedValue(float v) { SetValue(min_ + (max_ - min_) * math::Clamp01(v)); }

void Slider::UpdateVisuals() {
  int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float n = normalizedValue();
  if (RectTransform* fill = fillRect()) {
    Vector2 lo(0.f), hi(1.f);
    // The fill stretches from the starting end: at n = 0.25 its anchors span 0..0.25, or 0.75..1
    // when reversed.
    if (reversed) lo[axis] = 1.f - n;
    else hi[axis] = n;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect()) {
    Vector2 lo(0.f), hi(1.f);
    // Both anchors meet at one point on the axis, so the handle moves without stretching along it.
    lo[axis] = hi[axis] = reversed ? 1.f - n : n;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

void Slider::UpdateDrag(const PointerEventData& data) {
  // Measures along the handle's parent, or the fill's parent when there is no handle; with
  // neither, a drag has no effect.
  RectTransform* area = handleRect() ? handleRect()->ParentRect() : fillRect() ? fillRect()->ParentRect() : nullptr;
  if (!area) return;
  Vector2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(*area, data.position, data.pressEventCamera, local)) return;
  int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  Rect r = area->rect();
  float size = r.Size()[axis];
  if (size <= 0) return;
  // For an area from -50 to 50, a local position of 25 gives (25 + 50) / 100 = 0.75, which becomes
  // 0.25 when reversed. Positions beyond the ends stop at 0 or 1.
  float n = math::Clamp01((local[axis] - r.Min()[axis]) / size);
  SetNormalizedValue(reversed ? 1.f - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  Selectable::OnPointerDown(data);
  UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  UpdateDrag(data);
}

}  // namespace engine
