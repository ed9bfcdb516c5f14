/*
 * Drives the tutorial overlay for scripts, which get their answers through three script callbacks.
 * A target is looked up by a polling routine; once set, its rectangle is converted to the
 * overlay's local space and laid on a proxy rectangle. The mask's hole and the arrow both take
 * their place from that proxy, so it has to be fitted before the arrow is placed. While following,
 * each frame corrects positions only, and a routine redoes the sizes once a second.
 */
#include "maps/TutorialHelper.h"

#include "delivery/scenes/SceneSchedulerNative.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UICopy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "ui/EventRelays.h"
#include "ui/HollowOutMask.h"
#include "ui/UIManager.h"

#include <algorithm>

// For example, press in frame 1 gives false, holding in frame 2 gives false, release in frame 3
// gives true and re-arms the detector. A release with no press before it gives false.
bool AnyTapDetector::Step(bool pressedThisFrame, bool releasedThisFrame) {
  if (!m_detect) {
    if (pressedThisFrame) m_detect = true;
    return false;
  }
  if (!releasedThisFrame) return false;
  m_detect = false;
  return true;
}

void TutorialHelper::FindGameObject(const std::string& path, float waitTime, float timeOut, bool ignoreActive) {
  m_targetPath = path;
  StartRoutine(Search(path, waitTime, timeOut, ignoreActive));
}

// The path is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine TutorialHelper::Search(std::string path, float waitTime, float timeOut, bool ignoreActive) {
  if (!FindAction || path.empty()) co_return;
  // At least one frame passes before the first lookup, so FindAction is not called from inside
  // FindGameObject.
  co_await engine::NextFrame();
  // Zero or a negative time-out means polling without end. With 0.05 and the 0.025 interval, two
  // polls use it up. Time spent waiting for a scene load is not counted.
  const bool counts = timeOut > 0;
  // One poll's wait; the time-out counts polls, not the time that really passed.
  auto pollTimedOut = [&]() {
    if (!counts) return false;
    timeOut -= m_Interval;
    return timeOut <= 0;
  };
  engine::Ref<engine::GameObject> found;
  for (;;) {
    while (SceneSchedulerNative::IsInLoading()) co_await engine::WaitSeconds(m_Interval);
    found = GetEngine().Find(path);
    if (found) break;
    co_await engine::WaitSeconds(m_Interval);
    if (pollTimedOut()) {
      // FindAction is tested again after the waits because OnDestroy or the script may have
      // released it meanwhile.
      if (FindAction) FindAction.Call();
      co_return;
    }
  }
  // This wait draws on what the first loop left of the time-out, not on a fresh one. The object is
  // not looked up again, and one that was destroyed counts as inactive.
  while (!ignoreActive && !(found && found->ActiveInHierarchy())) {
    co_await engine::WaitSeconds(m_Interval);
    if (pollTimedOut()) {
      if (FindAction) FindAction.Call();
      co_return;
    }
  }
  while (SceneSchedulerNative::IsInLoading()) co_await engine::WaitSeconds(m_Interval);
  if (waitTime > 0) co_await engine::WaitSeconds(waitTime);
  // The object may have been destroyed during the last waits, in which case FindAction gets null
  // as its argument.
  if (FindAction) FindAction.Call(found.Get());
}

void TutorialHelper::SetTarget(engine::RectTransform* target, bool hollowEvent) {
  if (!target) return;
  m_followTarget = target;
  // Sharing the root object means the target lives in the same UI tree, so its bounds can be taken
  // directly; otherwise it has to be projected through the main camera. This is decided once per
  // SetTarget.
  m_is2D = &target->GetGameObject().Root() == &GetGameObject().Root();
  Fit(false);
  if (HollowOutMask* mask = m_hollowMask.Get()) mask->IsHollowEvent = hollowEvent;
  // The previous loop is stopped first, or each new target would add another one.
  StopRoutine(m_refit);
  m_refit = StartRoutine(RefitEverySecond());
}

engine::Routine TutorialHelper::RefitEverySecond() {
  for (;;) {
    co_await engine::WaitSeconds(1.0);
    // The loop outlives ReleaseFollow and merely idles while there is no target.
    if (m_followTarget) Fit(false);
  }
}

void TutorialHelper::Fit(bool positionOnly) {
  if (m_is2D) Fit2D(positionOnly);
  else Fit3D(positionOnly);
}

void TutorialHelper::Fit2D(bool positionOnly) {
  engine::RectTransform* target = m_followTarget.Get();
  if (!target) return;
  // The bounds are relative to this object's transform, which is why the centre can serve as a
  // local position for parts placed directly under it.
  engine::Bounds b =
      engine::RectTransform::CalculateRelativeRectTransformBounds(GetTransform(), target->GetTransform());
  for (engine::RectTransform* part : {m_transProxy.Get(), m_transBlock.Get()}) {
    if (!part) continue;
    part->GetTransform().SetLocalPosition(b.center);
    // The per-frame call stops here and leaves the sizes to the full fit.
    if (positionOnly) continue;
    engine::Vector3 size = b.Size();
    part->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
    part->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
  }
  if (!positionOnly)
    if (HollowOutMask* mask = m_hollowMask.Get()) mask->SetTarget(m_transProxy.Get());
}

void TutorialHelper::Fit3D(bool positionOnly) {
  engine::RectTransform* target = m_followTarget.Get();
  engine::Camera* main = engine::Camera::main();
  engine::RectTransform* self = GetGameObject().GetComponent<engine::RectTransform>();
  engine::RectTransform* proxy = m_transProxy.Get();
  // If one of these is missing, the hole stays where it was.
  if (!target || !main || !self || !proxy) return;
  // Measured relative to itself, the target gives its own local bounds; two opposite corners then
  // go through world space to the screen.
  engine::Bounds b =
      engine::RectTransform::CalculateRelativeRectTransformBounds(target->GetTransform(), target->GetTransform());
  engine::Vector3 a = main->WorldToScreenPoint(target->GetTransform().TransformPoint(b.Max()));
  engine::Vector3 c = main->WorldToScreenPoint(target->GetTransform().TransformPoint(b.Min()));
  // A turned target can swap its corners on screen, so they are sorted per axis: (300,200) and
  // (500,100) become max (500,200) and min (300,100). Without this the width or height could turn
  // negative.
  engine::Vector2 screenMax(std::max(a.x, c.x), std::max(a.y, c.y));
  engine::Vector2 screenMin(std::min(a.x, c.x), std::min(a.y, c.y));
  UIManager* ui = UIManager::GetInst();
  engine::Camera* uiCamera = ui ? ui->UICamera() : nullptr;
  engine::Vector2 max(0.f), min(0.f);
  engine::RectTransform::ScreenPointToLocalPointInRectangle(*self, screenMax, uiCamera, max);
  engine::RectTransform::ScreenPointToLocalPointInRectangle(*self, screenMin, uiCamera, min);
  engine::Vector2 mid = (max + min) * 0.5f;
  proxy->GetTransform().SetLocalPosition(engine::Vector3(mid.x, mid.y, 0.f));
  if (positionOnly) return;
  proxy->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, max.x - min.x);
  proxy->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, max.y - min.y);
  if (HollowOutMask* mask = m_hollowMask.Get()) mask->SetTarget(proxy);
}

void TutorialHelper::ArrowFollow(int side) {
  // Without a proxy there is nothing to place the arrow against, so following ends.
  if (!m_transProxy) {
    ReleaseFollow();
    return;
  }
  m_needFollow = true;
  // The side is remembered because Update calls this again each frame with it.
  m_arrowSide = static_cast<ElementSide>(side);
  if (engine::GameObject* arrow = m_arrowParent.Get()) arrow->GetTransform().SetLocalPosition(ArrowPosition(side));
}

// With a 200 by 100 proxy at (10,20) and offset (35,25), Right gives x = 10+100+35 = 145 and y =
// 20, while RightBottom gives y = 20-(50+25) = -55. A value outside the enum gives the centre
// itself.
engine::Vector3 TutorialHelper::ArrowPosition(int side) const {
  engine::RectTransform* proxy = m_transProxy.Get();
  if (!proxy) return engine::Vector3(0.f);
  engine::Vector3 centre = proxy->GetTransform().LocalPosition();
  engine::Rect r = proxy->rect();
  float ex = r.width * 0.5f, ey = r.height * 0.5f;
  float ox = m_arrowOffset.x, oy = m_arrowOffset.y;
  engine::Vector2 offset(0.f);
  switch (static_cast<ElementSide>(side)) {
    case ElementSide::Top:
      offset = {0, ey + oy};
      break;
    case ElementSide::RightTop:
      offset = {ex + ox, ey + oy};
      break;
    case ElementSide::Right:
      offset = {ex + ox, 0};
      break;
    case ElementSide::RightBottom:
      offset = {ex + ox, -(ey + oy)};
      break;
    case ElementSide::Bottom:
      offset = {0, -(ey + oy)};
      break;
    case ElementSide::LeftBottom:
      offset = {-(ex + ox), -(ey + oy)};
      break;
    case ElementSide::Left:
      offset = {-(ex + ox), 0};
      break;
    case ElementSide::LeftTop:
      offset = {-(ex + ox), ey + oy};
      break;
    default:
      break;
  }
  return engine::Vector3(centre.x + offset.x, centre.y + offset.y, 0.f);
}

void TutorialHelper::ReleaseFollow() {
  // The arrow returns to its parent's origin; the hole is left where it was last fitted.
  if (engine::GameObject* arrow = m_arrowParent.Get()) arrow->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  m_followTarget = {};
  m_needFollow = false;
}

void TutorialHelper::ForwardEvent(engine::GameObject* target) {
  EventForward* forward = m_forward.Get();
  // With either one missing, an earlier forwarding stays in place.
  if (!target || !forward) return;
  forward->Target = target;
  forward->SuccessAction = [this] {
    // One report per ForwardEvent.
    if (EventForward* f = m_forward.Get()) f->SuccessAction = nullptr;
    if (EventAction) EventAction.Call();
  };
}

void TutorialHelper::CoypBatch(const std::vector<std::string>& paths, engine::GameObject* parent) {
  for (const std::string& path : paths) {
    engine::GameObject* source = GetEngine().Find(path);
    if (!source) continue;
    engine::GameObject* copy = engine::InstantiateUIObject(*source, parent);
    // World position and rotation are set after parenting, so they hold whatever the new parent's
    // transform is. The scale is local, so the visible size still depends on that parent.
    copy->GetTransform().SetPosition(source->GetTransform().Position());
    copy->GetTransform().SetLocalScale(source->GetTransform().LocalScale());
    copy->GetTransform().SetRotation(source->GetTransform().Rotation());
  }
}

// Each call starts its own routine, so several waits can run side by side.
void TutorialHelper::Wait(float seconds, engine::LuaFunction fn) { StartRoutine(RunWait(seconds, std::move(fn))); }

engine::Routine TutorialHelper::RunWait(float seconds, engine::LuaFunction fn) {
  co_await engine::WaitSeconds(seconds);
  if (fn) fn.Call();
  // The routine owns this script function and gives it up after the single call.
  fn.Release();
}

bool TutorialHelper::PressedThisFrame() {
  engine::Input* input = engine::Input::Current();
  if (!input) return false;
  if (input->GetMouseButtonDown(0)) return true;
  for (int i = 0; i < input->TouchCount(); ++i)
    if (input->GetTouch(i).phase == engine::TouchPhase::Began) return true;
  return false;
}

bool TutorialHelper::ReleasedThisFrame() {
  engine::Input* input = engine::Input::Current();
  if (!input) return false;
  if (input->GetMouseButtonUp(0)) return true;
  for (int i = 0; i < input->TouchCount(); ++i) {
    engine::TouchPhase phase = input->GetTouch(i).phase;
    // A cancelled touch also counts as a release, so the detector does not stay armed after the
    // system takes the touch away.
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled) return true;
  }
  return false;
}

void TutorialHelper::Update() {
  if (m_needFollow && m_followTarget) {
    // The fit comes first because the arrow's position is computed from the proxy it moves.
    Fit(true);
    ArrowFollow(static_cast<int>(m_arrowSide));
  }
  // The detector steps only while AnyClickAction is set, so a press made before that is not seen
  // and its release completes no tap.
  if (AnyClickAction && m_tap.Step(PressedThisFrame(), ReleasedThisFrame())) AnyClickAction.Call();
}

void TutorialHelper::OnDestroy() {
  FindAction.Release();
  AnyClickAction.Release();
  EventAction.Release();
}
