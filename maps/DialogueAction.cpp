/*
 * Ties one live dialogue entry to its step: events raised by scripts travel from the action up to
 * the step, at once or through a timer. Until Init has run, the queries give 0 or null and events
 * go nowhere. Each frame runs the update hook first and the timers after it, until release clears
 * the timers and destroys the node.
 */
#include "maps/DialogueAction.h"

#include "engine/anim/DelayedCall.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "maps/DialogueStage.h"
#include "maps/DialogueStep.h"

void DialogueAction::Init(std::weak_ptr<DialogueStep> step, std::shared_ptr<DStepInfo> info) {
  m_kStep = std::move(step);
  m_kDialogueStepInfo = std::move(info);
}

void DialogueAction::OnRelease() {
  // Release can be reached twice, for instance when an end callback removes the very action being
  // ended, so a repeat does nothing.
  if (released_) return;
  released_ = true;
  m_kTimerMgr.Clear();
  // A script that still holds the action reaches no step through it.
  m_kStep.reset();
  GetEngine().Destroy(&GetGameObject());
}

int DialogueAction::DStageID() const {
  std::shared_ptr<DialogueStep> step = m_kStep.lock();
  if (!step) return 0;
  std::shared_ptr<DialogueStage> stage = step->Stage();
  return stage ? stage->StageID() : 0;
}

int DialogueAction::DoNotOperating() const {
  std::shared_ptr<DialogueStep> step = m_kStep.lock();
  if (!step) return 0;
  std::shared_ptr<DialogueStage> stage = step->Stage();
  return stage && stage->GetStageInfo() ? stage->GetStageInfo()->DoNotOperating : 0;
}

std::shared_ptr<DStepInfo> DialogueAction::GetStepInfo() const {
  if (!m_kDialogueStepInfo) engine::LogError("[Dialogue]GetStepInfo: the action has no step info");
  return m_kDialogueStepInfo;
}

void DialogueAction::DialogueFireEvent(int type, int para) {
  std::shared_ptr<DialogueStep> step = m_kStep.lock();
  if (!step) return;
  // Removing the step's last action also moves the stage on. A value such as 4 or -1 passes
  // neither test and is dropped.
  if (type == static_cast<int>(eEventType::ET_DESTROY)) step->OnRemove(this);
  else if (type >= static_cast<int>(eEventType::ET_GO_NEXT_STEP) &&
           type <= static_cast<int>(eEventType::ET_GO_NEXT_STAGE))
    step->DialogueFireEvent(static_cast<eEventType>(type), para);
}

void DialogueAction::DialogueFireEvent(float delay, int type, int para) {
  // Capturing this relies on the timers belonging to the action and being cleared on release.
  m_kTimerMgr.Wait(delay, [this, type, para] { DialogueFireEvent(type, para); });
}

void DialogueAction::DelayCallLuaFunction(float delay, engine::LuaFunction f) {
  if (!f) return;
  engine::DelayedCall::After(GetGameObject(), delay, [f = std::move(f)]() mutable {
    f.Call();
    f.Release();
  });
}

void DialogueAction::Update() {
  float dt = static_cast<float>(GetEngine().Time().deltaTime);
  OnUpdate(dt);
  m_kTimerMgr.OnUpdate(dt);
}
