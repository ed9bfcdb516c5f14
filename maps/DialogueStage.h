#pragma once

#include "maps/DStageInfo.h"
#include "maps/DialogueMgr.h"

#include <map>
#include <memory>

class DialogueStep;

// A loaded dialogue stage: its steps by number and the step being played. A stage keeps itself alive while
// one of its operations runs, since the script callbacks inside may make the manager drop it.
class DialogueStage : public std::enable_shared_from_this<DialogueStage> {
 public:
  using eEventType = DialogueMgr::eEventType;

  // Loads stage `id` and enters it; a failed load is logged and leaves an empty stage that was not entered.
  static std::shared_ptr<DialogueStage> Load(DialogueMgr& manager, int id);
  virtual ~DialogueStage() = default;

  // Step 1 becomes current and is entered; without one the stage exits at once.
  virtual void OnEnter();
  // The current step exits (end callbacks with `endStep`) and the steps are dropped; then stage `next`
  // plays, or for 0 the manager closes the dialogue.
  virtual void OnExit(int next, bool endStep);
  // Close and next stage: exit with `para` as the next stage; next step: go to step `para`.
  virtual void DialogueFireEvent(eEventType type, int para);
  // To step `n` (0: the next one); past the last step the stage exits.
  void GoNextStep(int n);

  const std::shared_ptr<DStageInfo>& GetStageInfo() const { return m_kStageInfo; }
  int StageID() const { return m_kStageInfo ? m_kStageInfo->StageID : 0; }
  int CurStepNumber() const { return m_iCurStep; }
  DialogueStep* CurrentStep() const { return m_kCurSetp.get(); }
  const std::map<int, std::shared_ptr<DialogueStep>>& Steps() const { return StepMap; }

 protected:
  explicit DialogueStage(DialogueMgr& manager) : manager_(manager) {}

 private:
  DialogueMgr& manager_;
  std::shared_ptr<DStageInfo> m_kStageInfo;
  int m_iCurStep = 0;
  std::shared_ptr<DialogueStep> m_kCurSetp;
  std::map<int, std::shared_ptr<DialogueStep>> StepMap;
};
