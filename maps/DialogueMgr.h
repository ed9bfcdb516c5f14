#pragma once

#include "engine/core/Component.h"
#include "maps/DStageInfo.h"

#include <memory>

class ConfigTable;
class DialogueStage;

enum class eConditionType {
  CT_NONE = 0,
  CT_BATTLE_BEGIN = 1,
  CT_BATTLE_END = 2,
  CT_BATTLE_NUM = 3,
  CT_BATTLE_END_RETURN_TOWN = 4,
  CT_COUNT = 5
};

// The story dialogue player: holds the stage being played. Stages, steps and actions keep the structure;
// the script module "GL_DialogueCtrl" does all presentation.
class DialogueMgr : public engine::Component {
 public:
  enum class eEventType { ET_DESTROY = 0, ET_GO_NEXT_STEP = 1, ET_CLOSE_STAGE = 2, ET_GO_NEXT_STAGE = 3, ET_NUM = 4 };

  // The singleton, attached on a new node "_DialogueMgr" kept across scene loads when missing.
  static DialogueMgr* GetInst();
  // The singleton when one lives; nothing is made.
  static DialogueMgr* Existing();

  // Ends the current stage, then loads and enters stage `id`, which becomes current (unless one of its first
  // step's start callbacks already played another stage, which then stays current). Nothing for id 0.
  void PlayStage(int id);
  // The current stage exits (no next stage), then there is none.
  void EndStage(bool endStep);
  void EndStep() { EndStage(true); }
  void OnReset() { EndStage(true); }
  // Forgets the current stage without ending it (its actions stay alive).
  void ClearStage();
  // Drops the cached config table; the next stage load reads it again.
  static void Clear();
  // The current stage's id; 0 without a stage.
  int StageId() const;
  // Live actions of the current stage's current step; -1 without a stage, 0 without a current step.
  int GetCurStepActionCount() const;
  // Logs "[Dialogue]Stage event out of range!" for a condition outside 1..4 while a stage is current.
  void FireEvent(eConditionType condition, int para);
  void FireEvent(int condition, int para) { FireEvent(static_cast<eConditionType>(condition), para); }

  // The stage info for `id` from "normal/DialogueBase"; none for a missing table, row or broken row.
  static std::shared_ptr<DStageInfo> LoadDialogueCofig(int id);

  DialogueStage* CurrentStage() const { return m_kCurDialogueStage.get(); }
  // The stage's exit with no next stage: the manager forgets it and calls "OnCloseUICallBack".
  void StageClosed();

 protected:
  void OnDestroy() override;

 private:
  std::shared_ptr<DialogueStage> m_kCurDialogueStage;
  unsigned long long playSerial_ = 0;  // counts PlayStage calls, to see one made from inside another
};
