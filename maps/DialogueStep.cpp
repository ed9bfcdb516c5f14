/*
 * Turns a step's infos into action objects under a shared root node, announces them to the script,
 * and takes them down again. Actions report back here; the step removes them and tells its stage
 * when to move on. Script callbacks can re-enter the step at nearly any point, so the methods hold
 * a reference to the step and search the action list again after each call. The list holds engine
 * references, which can turn null when an object is gone.
 */
#include "maps/DialogueStep.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/Util.h"
#include "maps/DialogueAction.h"
#include "maps/DialogueStage.h"

#include <algorithm>

namespace {

engine::Ref<engine::GameObject> g_root;

const bool kReset = engine::ProcessState::OnReset([] { g_root = {}; });

constexpr const char* kRootName = "DialogueActionRoot";

}  // namespace

engine::GameObject* DialogueStep::Root() {
  if (engine::GameObject* live = g_root.Get()) return live;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  // The name lookup finds a root that exists although the cached reference is empty, which avoids
  // a second one.
  engine::GameObject* root = engine->Find(kRootName);
  if (!root) {
    root = engine->CreateObject(kRootName);
    engine->DontDestroyOnLoad(root);
  }
  g_root = root;
  return root;
}

void DialogueStep::OnEnter() {
  std::shared_ptr<DialogueStep> keep = shared_from_this();
  // Entering again with actions still listed reuses them and only repeats the start callbacks.
  if (m_kActionList.empty()) {
    for (const std::shared_ptr<DStepInfo>& info : m_kDialogueStepInfoList) {
      engine::GameObject* root = Root();
      engine::Engine* engine = engine::Engine::Current();
      engine::GameObject* node = engine && root ? engine->CreateObject(m_sLuaActionBaseName, root) : nullptr;
      if (!node) {
        engine::LogError("[Dialogue]CreateObject or Instantiate null : {}", m_sLuaActionBaseName);
        // A failed node costs only this action; the remaining infos still get theirs.
        continue;
      }
      auto* action = node->AddComponent<DialogueAction>();
      if (!action) {
        engine::LogError("[Dialogue]kCmt == null{}", m_sLuaActionBaseName);
        continue;
      }
      // The link and info are set before the start callbacks, which may already query the action
      // or fire events on it.
      action->Init(weak_from_this(), info);
      action->LuaScriptName = m_sLuaActionBaseName;
      m_kActionList.emplace_back(action);
    }
  }
  // A start callback may end the step or remove actions: start only those still listed.
  std::vector<engine::Ref<DialogueAction>> starting = m_kActionList;
  for (const engine::Ref<DialogueAction>& ref : starting) {
    DialogueAction* action = ref.Get();
    if (!action || std::find(m_kActionList.begin(), m_kActionList.end(), ref) == m_kActionList.end()) continue;
    action->OnStart();
    Lumbra::Util::CallMethodNoResults(m_sLuaActionBaseName, "OnStartCallBack", action);
  }
}

void DialogueStep::DialogueFireEvent(eEventType type, int para) {
  std::shared_ptr<DialogueStep> keep = shared_from_this();
  std::shared_ptr<DialogueStage> stage = m_kStage.lock();
  switch (type) {
    case eEventType::ET_GO_NEXT_STEP:
      // With a para of 0 or more, the stage switches step from inside this call and exits this
      // step with -1, which ends its actions. On return the list is normally empty already.
      OnExit(para, true);
      break;
    case eEventType::ET_CLOSE_STAGE:
      // The -1 keeps the stage from going to another step; the actions end first, then the stage
      // closes.
      OnExit(-1, true);
      if (stage) stage->DialogueFireEvent(type, para);
      break;
    case eEventType::ET_GO_NEXT_STAGE:
      OnExit(0, true);
      if (stage) stage->DialogueFireEvent(type, para);
      break;
    default:
      break;
  }
}

void DialogueStep::OnRemove(DialogueAction* action) {
  std::shared_ptr<DialogueStep> keep = shared_from_this();
  auto found = std::find_if(m_kActionList.begin(), m_kActionList.end(),
                            [action](const engine::Ref<DialogueAction>& a) { return a.Get() == action; });
  if (found == m_kActionList.end()) {
    engine::LogError("[Dialogue]Remove failed!");
    return;
  }
  // The entry leaves the list before the release, so the count is right when the emptiness test
  // decides whether the stage advances.
  m_kActionList.erase(found);
  Release(action);
  if (m_kActionList.empty())
    if (std::shared_ptr<DialogueStage> stage = m_kStage.lock())
      stage->DialogueFireEvent(eEventType::ET_GO_NEXT_STEP, 0);
}

void DialogueStep::OnRemoveAll(int para, bool endStep) {
  std::shared_ptr<DialogueStep> keep = shared_from_this();
  // This also stops the recursion: a step without actions does not ask the stage to advance.
  if (m_kActionList.empty()) return;
  if (para >= 0)
    if (std::shared_ptr<DialogueStage> stage = m_kStage.lock())
      stage->DialogueFireEvent(eEventType::ET_GO_NEXT_STEP, para);
  // One at a time from the front: an end callback may remove other actions of the list meanwhile.
  while (!m_kActionList.empty()) {
    // The action stays listed during its end callback. The entry is searched for again afterwards
    // because the callback may have removed it, and erasing the front blindly could then drop a
    // different action.
    engine::Ref<DialogueAction> ref = m_kActionList.front();
    DialogueAction* action = ref.Get();
    if (action && endStep) EndCallBack(action);
    auto found = std::find(m_kActionList.begin(), m_kActionList.end(), ref);
    if (found != m_kActionList.end()) m_kActionList.erase(found);
    if (action) Release(action);
  }
}

void DialogueStep::EndCallBack(DialogueAction* action) {
  action->OnEnd();
  const std::shared_ptr<DStepInfo>& info = action->StepInfo();
  std::shared_ptr<DialogueStage> stage = m_kStage.lock();
  // The script gets the full step value, such as 1203, not the step number 3, and no action object
  // as in the start callback. A missing stage or info is sent as 0.
  Lumbra::Util::CallMethodNoResults(m_sLuaActionBaseName, "OnEndCallBack", stage ? stage->StageID() : 0,
                                    info ? info->step_index : 0);
}

void DialogueStep::Release(DialogueAction* action) { action->OnRelease(); }
