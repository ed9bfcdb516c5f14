#pragma once

#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "frame/TimerMgr.h"
#include "maps/DStageInfo.h"
#include "maps/DialogueMgr.h"

#include <memory>
#include <string>

class DialogueStep;

// One live line or event of a dialogue step, on its own node "GL_DialogueCtrl". The scripts get it in
// "OnStartCallBack" and tell it what happened.
class DialogueAction : public engine::Component {
 public:
  using eEventType = DialogueMgr::eEventType;

  std::string LuaScriptName;

  void Init(std::weak_ptr<DialogueStep> step, std::shared_ptr<DStepInfo> info);

  virtual void OnStart() {}
  virtual void OnEnd() {}
  virtual void OnUpdate(float /*deltaTime*/) {}
  // Drops the timers and the step, and destroys the node.
  virtual void OnRelease();

  // Its stage's id; 0 without a step.
  int DStageID() const;
  // Its step number; 0 without step info.
  int DStepID() const { return m_kDialogueStepInfo ? m_kDialogueStepInfo->step_id : 0; }
  // Its stage's DoNotOperating; 0 without a step.
  int DoNotOperating() const;
  // Its step info; none (logged) without one.
  std::shared_ptr<DStepInfo> GetStepInfo() const;

  // 1..3: its step's event; 0: its step removes it; other values: nothing.
  void DialogueFireEvent(int type, int para = 0);
  // The same after `delay` seconds on the action's timers; dropped when the action is released first.
  void DialogueFireEvent(float delay, int type, int para);
  // Calls `f` once after `delay` seconds (a delayed task on the action's node, gone with the node).
  void DelayCallLuaFunction(float delay, engine::LuaFunction f);

  const std::shared_ptr<DStepInfo>& StepInfo() const { return m_kDialogueStepInfo; }
  bool Released() const { return released_; }

 protected:
  void Update() override;

 private:
  std::weak_ptr<DialogueStep> m_kStep;
  std::shared_ptr<DStepInfo> m_kDialogueStepInfo;
  TimerMgr m_kTimerMgr;
  bool released_ = false;
};
