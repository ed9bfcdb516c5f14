/*
 * Keeps at most one current dialogue stage and starts, ends or replaces it. Playing an id ends the
 * old stage, then builds and enters the new one from a config table that is cached between loads.
 * Script callbacks run inside both operations and may call back into the manager, so state is
 * compared again after each of them. A stage that finishes by itself reports back through
 * StageClosed.
 */
#include "maps/DialogueMgr.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/MyComponentCtrl.h"
#include "frame/Util.h"
#include "maps/DialogueStage.h"
#include "maps/DialogueStep.h"
#include "services/ConfigSource.h"
#include "services/ConfigTable.h"

#include <exception>

namespace {

engine::Ref<DialogueMgr> g_instance;
std::unique_ptr<ConfigTable> g_configTable;

// Statics would otherwise carry the old manager reference and table past a process state reset.
const bool kReset = engine::ProcessState::OnReset([] {
  g_instance = {};
  g_configTable.reset();
});

}  // namespace

DialogueMgr* DialogueMgr::GetInst() {
  if (DialogueMgr* live = g_instance.Get()) return live;
  g_instance = MyComponentCtrl::Attach<DialogueMgr>("_DialogueMgr", true, nullptr, true, true);
  return g_instance.Get();
}

DialogueMgr* DialogueMgr::Existing() { return g_instance.Get(); }

void DialogueMgr::OnDestroy() {
  // Only the registered instance clears the reference; destroying another one leaves it alone.
  if (g_instance.Get() == this) g_instance = {};
}

void DialogueMgr::PlayStage(int id) {
  if (id == 0) return;
  EndStage(true);
  // Example: PlayStage(5) takes serial 1, and a start callback plays stage 7 with serial 2. Back
  // in the outer call 1 differs from 2, so stage 5 is dropped and 7 stays current.
  unsigned long long serial = ++playSerial_;
  std::shared_ptr<DialogueStage> stage = DialogueStage::Load(*this, id);
  // A start callback of the new stage's first step may have played another stage already: that one stays.
  if (serial == playSerial_) m_kCurDialogueStage = std::move(stage);
}

void DialogueMgr::EndStage(bool endStep) {
  if (!m_kCurDialogueStage) return;
  // The copy keeps the stage alive and gives something to compare with afterwards, because OnExit
  // reaches StageClosed, which resets the member and calls the script.
  std::shared_ptr<DialogueStage> stage = m_kCurDialogueStage;
  stage->OnExit(0, endStep);
  // The exit has closed the dialogue; a stage played from its callbacks meanwhile stays.
  if (m_kCurDialogueStage == stage) m_kCurDialogueStage.reset();
}

void DialogueMgr::ClearStage() { m_kCurDialogueStage.reset(); }

void DialogueMgr::StageClosed() {
  // The reset comes before the script call, so a stage played from the callback is not wiped when
  // it returns.
  m_kCurDialogueStage.reset();
  Lumbra::Util::CallMethodNoResults(DialogueStep::m_sLuaActionBaseName, "OnCloseUICallBack");
}

void DialogueMgr::Clear() { g_configTable.reset(); }

int DialogueMgr::StageId() const { return m_kCurDialogueStage ? m_kCurDialogueStage->StageID() : 0; }

int DialogueMgr::GetCurStepActionCount() const {
  if (!m_kCurDialogueStage) return -1;
  DialogueStep* step = m_kCurDialogueStage->CurrentStep();
  return step ? static_cast<int>(step->ActionCount()) : 0;
}

void DialogueMgr::FireEvent(eConditionType condition, int /*para*/) {
  if (!m_kCurDialogueStage) return;
  int c = static_cast<int>(condition);
  if (c < static_cast<int>(eConditionType::CT_BATTLE_BEGIN) ||
      c > static_cast<int>(eConditionType::CT_BATTLE_END_RETURN_TOWN))
    engine::LogError("[Dialogue]Stage event out of range!");
}

std::shared_ptr<DStageInfo> DialogueMgr::LoadDialogueCofig(int id) {
  // A failed read leaves the cache empty, so the next call tries again.
  if (!g_configTable) {
    std::optional<Bytes> bytes = ConfigSource::LoadMultiVersionConfigBytes("normal/DialogueBase");
    if (bytes) g_configTable = JsonManager::Parse2Table(bytes);
  }
  if (!g_configTable) return nullptr;
  // Exceptions from malformed cells end here as null, which the stage loader handles like a
  // missing row.
  try {
    ConfigRow* row = g_configTable->UseRow(id);
    if (!row) return nullptr;
    auto info = std::make_shared<DStageInfo>();
    info->StageID = row->GetInt("id");
    std::optional<std::vector<nlohmann::json>> steps = row->GetList("step_index");
    if (!steps) return nullptr;
    info->DStepInfoObjList = std::move(*steps);
    return info;
  } catch (const std::exception& e) {
    engine::LogError("[Dialogue]LoadDialogueCofig {}: {}", id, e.what());
    return nullptr;
  }
}
