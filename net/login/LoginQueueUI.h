#pragma once

#include "net/screens/UI_LoginQueue_Panel_Update.h"

#include <string>

// The queue panel's controller: opens the panel from the bundles on first use and passes texts to it.
// Everything does nothing while the panel's component is missing.
class LoginQueueUI {
 public:
  static LoginQueueUI& Instance();

  // `kFunc` is what the panel's cancel button calls.
  void ShowLoginQueueUI(const std::string& sContentStr, UI_LoginQueue_Panel_Update::ButtonAction kFunc);
  void UpdateContent(const std::string& sContentStr);
  void CloseNoticeUI();

  engine::Ref<UI_LoginQueue_Panel_Update> m_UI_Ctrl;

  static constexpr const char* PanelPath = "UI_LoginQueue_Panel";
};
