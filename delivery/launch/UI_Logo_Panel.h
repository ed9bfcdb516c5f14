#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The logo screen's component: it registers itself, so the update module can close the screen once the
// update screen is open. Made from the package template "UIPrefab/UI_Logo_Panel".
class UI_Logo_Panel : public engine::Component {
 public:
  static constexpr const char* TemplatePath = "UIPrefab/UI_Logo_Panel";

  // The logo screen's component, or null.
  static UI_Logo_Panel* GetInst();
  void CloseUI();
  // Hooks for the screen's animation; they do nothing.
  void AnimationBegin() {}
  void AnimationEnd() {}
  void AnimationShow() {}

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::Ref<UI_Logo_Panel> m_Instance;
};
