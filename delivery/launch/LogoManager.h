#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class UI_Logo_Panel;

// The launcher scene's start: applies the saved graphics level, shows the logo screen once per process and
// then switches on the scene's inactive update object, whose update module begins the launch.
class LogoManager : public engine::Component {
 public:
  // The launcher scene's update object (inactive in the scene); the scene sets it.
  engine::Ref<engine::GameObject> m_ResourceUpdate;
  engine::Ref<UI_Logo_Panel> m_LogoUI;
  // The logo has not been shown yet in this process.
  static bool isFirst;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowLogoPanel();
  void ActivateUpdateObject();
};
