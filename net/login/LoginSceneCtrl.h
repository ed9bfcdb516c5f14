#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

// The login scene's two alternative sets of decoration: both hidden when the scene is made, one shown on
// request (the downloaded debug switch "login_scene_type" picks which).
class LoginSceneCtrl : public engine::Component {
 public:
  // The component of the loaded login scene; null once its scene object is gone.
  static LoginSceneCtrl* GetInst() { return m_Instance.Get(); }
  // Type 1: the first set; any other type: the second. Objects that are gone are skipped.
  void SetSceneObjectShowState(int type, bool isShow);
  const char* TypeName() const override { return "LoginSceneCtrl"; }

  // The scene's two sets, set up in its description; both are hidden when the controller wakes.
  std::vector<engine::Ref<engine::GameObject>> m_ShowObject;
  std::vector<engine::Ref<engine::GameObject>> m_ShowObject2;

 protected:
  void Awake() override;
  void Start() override;

 private:
  static engine::Ref<LoginSceneCtrl> m_Instance;
};
