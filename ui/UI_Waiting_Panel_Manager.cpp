/*
 * Counts open waits of two kinds and turns the counts into one visible state of a shared overlay
 * panel. GetInstance() starts the panel load and OnPanel() stores the objects it brings. After
 * that ShowUI() and HideUI() move the counters, while ShowFloatUI() and HideFloatUI() do the
 * switching. A NETCONNECTING wait outranks a normal one, so a normal wait starts or ends the
 * delayed display only while no reconnect is open.
 */
#include "ui/UI_Waiting_Panel_Manager.h"

#include "engine/core/ProcessState.h"
#include "frame/PanelManager.h"
#include "ui/OverlayPanel.h"
#include "frame/Util.h"
#include "ui/FloatDelayCtrl.h"
#include "ui/UIConst.h"
#include "ui/UI_MessageBox_Manager.h"

std::unique_ptr<UI_Waiting_Panel_Manager> UI_Waiting_Panel_Manager::m_instance;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

UI_Waiting_Panel_Manager* UI_Waiting_Panel_Manager::GetInstance() {
  if (m_instance) return m_instance.get();
  // The static makes the reset hook register once per process, however often ClosedUI() drops the
  // manager and a later call builds another.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { m_instance.reset(); });
  m_instance.reset(new UI_Waiting_Panel_Manager());
  UI_Waiting_Panel_Manager* created = m_instance.get();
  LoadOverlayPanel(PanelName, created, [created](engine::GameObject* panel) { created->OnPanel(panel); });
  return created;
}

void UI_Waiting_Panel_Manager::OnPanel(engine::GameObject* panel) {
  UI_NetConnectingObject = panel;
  RaiseOverPanels(*panel, UIConst::WaitingSortingOrder);
  UI_NetConnectingObjectBG = panel->FindChild("Image_BG");
  UI_NetConnectingObjectButtonCover = panel->FindChild("Button_Recover");
  SetActive(UI_NetConnectingObject, false);
  SetActive(UI_NetConnectingObjectBG, false);
  SetActive(UI_NetConnectingObjectButtonCover, false);
  isLoadComplete = true;
}

void UI_Waiting_Panel_Manager::KeepBelowMessageBox() {
  engine::GameObject* box = UI_MessageBox_Manager::ShownBoxObject();
  engine::GameObject* panel = UI_NetConnectingObject.Get();
  if (!box || !panel || box->Parent() != panel->Parent()) return;
  // With the panel at index 5 and the box at 3, the panel is given 3; a panel already lower is
  // left alone.
  if (panel->SiblingIndex() > box->SiblingIndex()) panel->SetSiblingIndex(box->SiblingIndex());
}

bool UI_Waiting_Panel_Manager::ShowImageBG() {
  if (!isLoadComplete || !UI_NetConnectingObject || !UI_NetConnectingObjectButtonCover) return false;
  // Sorted above every panel, sorting layers added since included; in the tree after the panels too, below
  // a shown message box.
  RaiseOverPanels(*UI_NetConnectingObject, UIConst::WaitingSortingOrder);
  UI_NetConnectingObject->SetAsLastSibling();
  // Has to follow SetAsLastSibling(), which has just put the panel after the box.
  KeepBelowMessageBox();
  UI_NetConnectingObject->SetActive(true);
  UI_NetConnectingObjectButtonCover->SetActive(true);
  return true;
}

void UI_Waiting_Panel_Manager::ShowFloatUI(float delay, bool isHideText) {
  if (!ShowImageBG()) return;
  auto* delayCtrl = UI_NetConnectingObject->GetComponent<FloatDelayCtrl>();
  if (!delayCtrl) delayCtrl = UI_NetConnectingObject->AddComponent<FloatDelayCtrl>();
  delayCtrl->StartTimeCounter(delay, isHideText);
  _netConnectingState = NetConnectingState::SHOW;
}

void UI_Waiting_Panel_Manager::HideFloatUI() {
  if (!UI_NetConnectingObject || !UI_NetConnectingObjectButtonCover || !UI_NetConnectingObjectBG) return;
  Lumbra::Util::CallMethodNoResults("EventManager", "OnGlobalEvent", std::string("OnWaittingPanelVisible"), false);
  _netConnectingState = NetConnectingState::HIDE;
  // Switching the panel off also stops its pending delayed shows.
  UI_NetConnectingObject->SetActive(false);
  UI_NetConnectingObjectButtonCover->SetActive(false);
  UI_NetConnectingObjectBG->SetActive(false);
}

void UI_Waiting_Panel_Manager::ShowUI(int type, float delay) {
  if (!ShowImageBG()) return;
  const bool silent = silent_mode || force_slient_mode;
  switch (static_cast<FloatType>(type)) {
    case FloatType::NORMALWAITTING:
      // The increment stands first in the condition, so the wait is counted even when silent or
      // when a reconnect holds the display: 0 becomes 1 and only ShowFloatUI() is skipped.
      if (normal_count++ >= 0 && !silent && reconnect_count <= 0) ShowFloatUI(delay, true);
      break;
    case FloatType::NETCONNECTING:
      if (reconnect_count++ >= 0 && !silent) ShowFloatUI(delay, false);
      break;
  }
}

void UI_Waiting_Panel_Manager::HideUI(int type) {
  switch (static_cast<FloatType>(type)) {
    case FloatType::NORMALWAITTING:
      // With two open waits 2 < 2 fails and one remains. The last one, 1 < 2, hides the panel
      // unless a reconnect is still open; then only the count drops.
      if (normal_count-- < 2 && reconnect_count <= 0) {
        HideFloatUI();
        normal_count = 0;
      }
      break;
    case FloatType::NETCONNECTING:
      // From 2 the count drops to 1 and the overlay stays. From 1 the reconnect is over, and
      // normal waits still open take over the panel without the text.
      if (reconnect_count-- > 1) return;
      if (normal_count <= 0) HideFloatUI();
      else ShowFloatUI(default_delay, true);
      reconnect_count = 0;
      break;
  }
}

void UI_Waiting_Panel_Manager::CheckAndHideFloatUI() {
  if (normal_count <= 0 && reconnect_count <= 0) return;
  HideFloatUI();
  normal_count = 0;
  reconnect_count = 0;
}

void UI_Waiting_Panel_Manager::SetSilentMode(bool silent) {
  if (silent_mode == silent) return;
  silent_mode = silent;
  if (reconnect_count <= 0) return;
  // HideFloatUI() leaves the counters alone, so switching silence off later can show the reconnect
  // that is still open.
  if (silent) HideFloatUI();
  else ShowFloatUI(default_delay, false);
}

void UI_Waiting_Panel_Manager::SetForceSilentMode(bool silent) {
  if (force_slient_mode == silent) return;
  force_slient_mode = silent;
  // Unlike SetSilentMode(), turning this on hides the panel even when only normal waits are open.
  if (silent) HideFloatUI();
  else if (reconnect_count > 0) ShowFloatUI(default_delay, false);
}

// Pointers taken from GetInstance() dangle after this; the next GetInstance() loads the panel anew
// with both counts at zero.
void UI_Waiting_Panel_Manager::ClosedUI() {
  _netConnectingState = NetConnectingState::HIDE;
  if (UI_NetConnectingObject) PanelManager::ClosePanelUI(UI_NetConnectingObject.Get());
  m_instance.reset();  // `this` ends here
}
