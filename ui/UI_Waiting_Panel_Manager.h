#pragma once

#include "engine/core/GameObject.h"

#include <memory>

enum class FloatType { NETCONNECTING = 0, NORMALWAITTING = 1 };
enum class NetConnectingState { NONE = 0, SHOW = 1, HIDE = 2, CLOSED = 3 };

// The network-wait overlay "UI_NetConnecting_Panel": input is blocked as soon as a wait begins, the dimmed
// background shows only after a delay (with the reconnecting text for NETCONNECTING waits), and it stays
// while any wait of either kind is open. Silent modes block input without showing anything. The scripts hear
// "OnWaittingPanelVisible" when it shows and hides. While it is up its input cover takes every tap, over any
// panel (its panel sorts above them all), but never sits above the shared message box. Main thread only.
class UI_Waiting_Panel_Manager : public engine::Object {
 public:
  static constexpr const char* PanelName = "UI_NetConnecting_Panel";

  // The manager; the first call makes it and starts loading its panel from the bundles.
  static UI_Waiting_Panel_Manager* GetInstance();
  static bool IsExist() { return m_instance != nullptr; }

  // A wait of `type` begins; not counted (ignored) until the panel has arrived.
  void ShowUI(int type) { ShowUI(type, default_delay); }
  void ShowUI(int type, float delay);
  // A wait of `type` ends.
  void HideUI(int type);
  // Ends all waits at once.
  void CheckAndHideFloatUI();
  void SetSilentMode(bool silent);
  void SetForceSilentMode(bool silent);
  // Activates the panel and its input cover; false while the panel (or the cover) is missing.
  bool ShowImageBG();
  // Closes the panel (its bundle given back) and drops the manager.
  void ClosedUI();

  NetConnectingState _netConnectingState = NetConnectingState::NONE;
  int NormalCount() const { return normal_count; }
  int ReconnectCount() const { return reconnect_count; }
  bool IsLoadComplete() const { return isLoadComplete; }
  engine::GameObject* Panel() const { return UI_NetConnectingObject.Get(); }

 private:
  UI_Waiting_Panel_Manager() = default;
  void OnPanel(engine::GameObject* panel);
  void ShowFloatUI(float delay, bool isHideText);
  void HideFloatUI();
  // Puts the panel just below the shown message box, so the box takes the taps.
  void KeepBelowMessageBox();

  static std::unique_ptr<UI_Waiting_Panel_Manager> m_instance;
  engine::Ref<engine::GameObject> UI_NetConnectingObject;
  engine::Ref<engine::GameObject> UI_NetConnectingObjectBG;
  engine::Ref<engine::GameObject> UI_NetConnectingObjectButtonCover;
  int normal_count = 0;
  int reconnect_count = 0;
  bool isLoadComplete = false;
  bool silent_mode = false;
  float default_delay = 0.5f;
  bool force_slient_mode = false;
};
