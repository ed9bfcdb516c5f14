/*
 * Covers the screen during a scene switch: Start brings the display up and Complete takes it down,
 * both going by LoadingType, which must not change in between. The Fade path waits frame by frame
 * for the fade's callback. The Scene path uses a temporary scene and one panel in a static
 * reference shared by all instances.
 */
#include "delivery/scenes/LoadingManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/PanelManager.h"
#include "frame/Util.h"
#include "ui/UIManager.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MessageBox_Manager.h"

engine::Ref<engine::GameObject> LoadingManager::uLoadingObject;

engine::Routine LoadingManager::Start() {
  // Keeps the object alive across the waits even if the caller drops its pointer; it must already
  // be owned by a shared_ptr, or this throws.
  auto keep = shared_from_this();
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) co_return;
  if (LoadingType == DisplayLoadingType::Fade) {
    if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst()->CloseUI();
    auto done = std::make_shared<bool>(false);
    UI_FadeInOut_Manager::GetInst()->FadeIn(FadeDuration, {}, [done] { *done = true; });
    while (!*done) co_await engine::NextFrame();
    co_return;
  }
  if (LoadingType != DisplayLoadingType::Scene) co_return;
  engine::Scene* scene = engine->GetSceneByName(LOADING_SCENENAME);
  if (!scene) scene = engine->CreateScene(LOADING_SCENENAME);
  engine->SetActiveScene(scene);
  if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
  // A panel still open from an earlier switch is reused.
  if (uLoadingObject) co_return;
  auto delivered = std::make_shared<bool>(false);
  PanelManager::CreatePanel(
      PanelPath,
      [delivered](engine::GameObject* panel) {
        uLoadingObject = panel;
        *delivered = true;
      },
      false);
  // A panel that never comes (its bundle missing) must not hold the switch for ever.
  double giveUp = engine->Time().unscaledTime + kPanelWaitSeconds;
  while (!*delivered) {
    // Unscaled time runs on at a time scale of 0: a wait begun at 100 s gives up at 110 s.
    if (engine->Time().unscaledTime >= giveUp) {
      engine::LogError("[LoadingManager] the loading panel {} did not come; the switch goes on without it", PanelPath);
      // A panel that arrives later is still stored by the callback, which shares ownership of its
      // flag, so Abort can close it.
      co_return;
    }
    co_await engine::NextFrame();
  }
}

engine::Routine LoadingManager::Complete() {
  auto keep = shared_from_this();
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) co_return;
  if (LoadingType == DisplayLoadingType::Fade) {
    auto done = std::make_shared<bool>(false);
    UI_FadeInOut_Manager::GetInst()->FadeOut(FadeDuration, {}, [done] { *done = true; });
    while (!*done) co_await engine::NextFrame();
    if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst()->CloseUI();
    co_return;
  }
  if (LoadingType != DisplayLoadingType::Scene) co_return;
  engine->UnloadScene(LOADING_SCENENAME);
  Abort();
  if (UIManager* ui = UIManager::GetInst()) ui->Reset();
}

void LoadingManager::Abort() {
  if (engine::GameObject* panel = uLoadingObject.Get()) PanelManager::ClosePanelUI(panel);
  uLoadingObject.Reset();
}

void UI_Loading_Update::Update() { Lumbra::Util::CallMethodNoResults(Name(), "Update"); }

void UI_Loading_Update::OnDisable() { Lumbra::Util::CallMethodNoResults(Name(), "Close"); }
