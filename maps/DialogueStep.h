#pragma once

#include "engine/core/Object.h"
#include "maps/DStageInfo.h"
#include "maps/DialogueMgr.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}
class DialogueAction;
class DialogueStage;

// One step of a stage: an action per step info, alive from the step's entry until released.
class DialogueStep : public std::enable_shared_from_this<DialogueStep> {
 public:
  using eEventType = DialogueMgr::eEventType;
  static constexpr const char* m_sLuaActionBaseName = "GL_DialogueCtrl";

  explicit DialogueStep(std::weak_ptr<DialogueStage> stage) : m_kStage(std::move(stage)) {}
  virtual ~DialogueStep() = default;

  // Makes the actions when the step has none, then calls "OnStartCallBack" for each live one in order.
  virtual void OnEnter();
  // As OnRemoveAll.
  virtual void OnExit(int para, bool endStep) { OnRemoveAll(para, endStep); }
  // An action's event (see DialogueAction::DialogueFireEvent).
  virtual void DialogueFireEvent(eEventType type, int para);
  // Releases `action` without end callback; when it was the last one the stage goes to the next step.
  virtual void OnRemove(DialogueAction* action);
  // Nothing without live actions. For para >= 0 the stage first goes to step para; then each action still
  // listed gets its end callback (with `endStep`) and is released.
  virtual void OnRemoveAll(int para, bool endStep);

  void AddStepInfo(std::shared_ptr<DStepInfo> info) { m_kDialogueStepInfoList.push_back(std::move(info)); }
  const std::vector<std::shared_ptr<DStepInfo>>& StepInfos() const { return m_kDialogueStepInfoList; }
  size_t ActionCount() const { return m_kActionList.size(); }
  const std::vector<engine::Ref<DialogueAction>>& Actions() const { return m_kActionList; }
  std::shared_ptr<DialogueStage> Stage() const { return m_kStage.lock(); }

  // The node "DialogueActionRoot": the cached one, else found by name, else made and kept across loads.
  static engine::GameObject* Root();

 private:
  void Release(DialogueAction* action);
  void EndCallBack(DialogueAction* action);

  std::weak_ptr<DialogueStage> m_kStage;
  std::vector<engine::Ref<DialogueAction>> m_kActionList;
  std::vector<std::shared_ptr<DStepInfo>> m_kDialogueStepInfoList;
};
