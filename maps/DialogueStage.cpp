/*
 * Builds a stage from its config row and walks it from step to step until no step is left or an
 * event closes it. Loading groups the row's values into numbered steps and enters step 1 before
 * the caller has the stage in hand. Steps refer back to the stage weakly, and their events arrive
 * here to choose the next step, another stage or the close.
 */
#include "maps/DialogueStage.h"

#include "engine/core/Log.h"
#include "maps/DialogueStep.h"
#include "services/ConfigRow.h"

#include <vector>

namespace {

// Makes the protected constructor reachable for make_shared.
struct MadeStage : DialogueStage {
  explicit MadeStage(DialogueMgr& manager) : DialogueStage(manager) {}
};

}  // namespace

std::shared_ptr<DialogueStage> DialogueStage::Load(DialogueMgr& manager, int id) {
  std::shared_ptr<DialogueStage> stage = std::make_shared<MadeStage>(manager);
  stage->StepMap.clear();
  stage->m_kStageInfo = DialogueMgr::LoadDialogueCofig(id);
  // All cells are converted before any step is made, so one bad cell leaves the stage without
  // steps instead of half built.
  std::vector<int> values;
  bool ok = stage->m_kStageInfo != nullptr;
  try {
    if (ok)
      for (const nlohmann::json& cell : stage->m_kStageInfo->DStepInfoObjList) values.push_back(ConfigRow::ToInt(cell));
  } catch (const ConfigError&) {
    ok = false;
  }
  if (!ok) {
    engine::LogError("LoadDialogueCofig Error, _iIndex : {0}", id);
    return stage;
  }
  for (int v : values) {
    auto info = std::make_shared<DStepInfo>();
    info->stage_id = stage->m_kStageInfo->StageID;
    info->step_index = v;
    // The last two digits pick the step: 1203 goes to step 3. Values 101 and 201 both give 1 and
    // so become two actions of the same step.
    info->step_id = v % 100;
    std::shared_ptr<DialogueStep>& step = stage->StepMap[info->step_id];
    if (!step) step = std::make_shared<DialogueStep>(stage);
    step->AddStepInfo(std::move(info));
  }
  stage->OnEnter();
  return stage;
}

void DialogueStage::OnEnter() {
  std::shared_ptr<DialogueStage> keep = shared_from_this();
  m_iCurStep = 1;
  auto found = StepMap.find(1);
  if (found == StepMap.end()) {
    OnExit(0, true);
    return;
  }
  m_kCurSetp = found->second;
  // The step is current before its start callbacks run, so they can query it; the local copy holds
  // it if they drop it.
  std::shared_ptr<DialogueStep> step = m_kCurSetp;
  step->OnEnter();
}

void DialogueStage::OnExit(int next, bool endStep) {
  std::shared_ptr<DialogueStage> keep = shared_from_this();
  // The -1 ends the step's actions without asking this stage to advance again.
  if (std::shared_ptr<DialogueStep> step = m_kCurSetp) step->OnExit(-1, endStep);
  m_kCurSetp.reset();
  m_iCurStep = 0;
  StepMap.clear();
  // When this stage is still the manager's current one, PlayStage first exits it again with 0, so
  // the close callback also runs before the next stage loads.
  if (next != 0) manager_.PlayStage(next);
  else manager_.StageClosed();
}

void DialogueStage::DialogueFireEvent(eEventType type, int para) {
  switch (type) {
    case eEventType::ET_CLOSE_STAGE:
    case eEventType::ET_GO_NEXT_STAGE:
      OnExit(para, true);
      break;
    case eEventType::ET_GO_NEXT_STEP:
      GoNextStep(para);
      break;
    default:
      break;
  }
}

void DialogueStage::GoNextStep(int n) {
  std::shared_ptr<DialogueStage> keep = shared_from_this();
  if (m_iCurStep == 0) {
    OnExit(0, true);
    return;
  }
  // At step 2, 0 leads to step 3, while 5 jumps straight to step 5.
  int target = n != 0 ? n : m_iCurStep + 1;
  m_iCurStep = target;
  auto found = StepMap.find(target);
  if (found == StepMap.end()) {
    // With the step dropped first, the exit cannot end its actions; a step that called from
    // OnRemoveAll ends its remaining ones itself afterwards.
    m_kCurSetp.reset();
    OnExit(0, true);
    return;
  }
  // Held locally because the end callbacks of the previous step may clear the map.
  std::shared_ptr<DialogueStep> next = found->second;
  if (std::shared_ptr<DialogueStep> previous = m_kCurSetp) previous->OnExit(-1, true);
  m_kCurSetp = next;
  next->OnEnter();
}
