/*
 * Runs the launcher scene's opening: Start applies the saved graphics level if one can be read,
 * then either shows the logo panel or, on a later start in the same process, goes straight to
 * activating the update object. On the first path the panel's creation callback starts a
 * one-second wait that does the activation, even when it is handed a null panel. The static
 * isFirst separates the two paths and turns true again on a process-state reset.
 */
#include "delivery/launch/LogoManager.h"

#include "delivery/DeliveryConst.h"
#include "delivery/launch/UI_Logo_Panel.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/PanelManager.h"
#include "services/DeviceTool.h"
#include "services/JsonManager.h"
#include "services/PlayerPrefsX.h"
#include "ui/UIManager.h"

bool LogoManager::isFirst = true;

namespace {

// The "GraphicLevel" of the saved settings (2 without the key); none (logged) when they are no JSON object
// or the level is no integer.
std::optional<int> graphicLevel(const nlohmann::json& saved) {
  try {
    // The saved value may be the object itself or a string holding its JSON text; only the string
    // is parsed first.
    nlohmann::json settings = saved.is_string() ? JsonManager::Deserialize(saved.get<std::string>()) : saved;
    if (!settings.is_object()) throw std::runtime_error("the settings are no JSON object");
    if (!settings.contains("GraphicLevel")) return 2;
    const nlohmann::json& level = settings.at("GraphicLevel");
    if (level.is_number_integer()) return level.get<int>();
    // Text such as "3" gives 3; text without a leading number makes std::stoi throw, which ends in
    // the catch below.
    if (level.is_string()) return std::stoi(level.get<std::string>());
    throw std::runtime_error("GraphicLevel is no integer");
  } catch (const std::exception& e) {
    engine::LogError("[LogoManager] GameSetting cannot be read: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace

void LogoManager::Start() {
  UIManager::GetInst();
  bool saved = PlayerPrefsX::HasKey(DeliveryConst::kPrefGameSetting);
  engine::Log("[LogoManager] GameSetting saved: {}", saved);
  if (saved) {
    nlohmann::json settings = PlayerPrefsX::Get(DeliveryConst::kPrefGameSetting);
    engine::Log("[LogoManager] GameSetting {}", settings.dump());
    if (auto level = graphicLevel(settings)) {
      engine::Log("[LogoManager] graphic level {}", *level);
      DeviceTool::ApplyGraphicLevel(*level);
    }
  }
  ShowLogoPanel();
  // Cleared only after the call above, which reads it; the other way round the first start would
  // skip the logo.
  isFirst = false;
}

void LogoManager::OnDestroy() {
  m_ResourceUpdate.Reset();
  StopAllRoutines();
}

void LogoManager::ActivateUpdateObject() {
  if (engine::GameObject* update = m_ResourceUpdate.Get(); update && !update->ActiveSelf()) update->SetActive(true);
}

void LogoManager::ShowLogoPanel() {
  if (!isFirst) {
    ActivateUpdateObject();
    return;
  }
  // The callback can run after this component is gone, so it holds a Ref and looks the component
  // up again.
  engine::Ref<LogoManager> self(this);
  PanelManager::CreatePanel(
      UI_Logo_Panel::TemplatePath,
      [self](engine::GameObject* panel) {
        LogoManager* logo = self.Get();
        if (!logo) return;
        UI_Logo_Panel* ui = panel ? panel->GetComponent<UI_Logo_Panel>() : nullptr;
        if (!ui && panel) ui = panel->AddComponent<UI_Logo_Panel>();
        logo->m_LogoUI = ui;
        // The owner is a parameter because parameters are copied into the coroutine's frame; a
        // capture would die with this lambda, before the second is over.
        auto wait = [](engine::Ref<LogoManager> owner) -> engine::Routine {
          co_await engine::WaitSeconds(1);
          if (owner) owner->ActivateUpdateObject();
        };
        logo->StartRoutine(wait(self));
      },
      true);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { LogoManager::isFirst = true; });
}  // namespace
