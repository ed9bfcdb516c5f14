#pragma once

#include "battle/OrvoCmtBase.h"
#include "engine/world/MaterialPropertyBlock.h"

#include <vector>

namespace engine {
class MeshRenderer;
}

// Fades in the battle rig's black plane over FadeTime and then switches the active scene's root objects off
// behind it until the command's end (or a battle pause).
class OrvoCmtHideScene : public OrvoCmtBase {
 public:
  static constexpr int kHideAndDontSave = 61;

  const char* TypeName() const override { return "OrvoCmtHideScene"; }

  float FadeTime = 0;
  float m_fCurTime = 0;
  engine::MaterialPropertyBlock m_kMatPropBlock;
  engine::Ref<engine::MeshRenderer> m_kRenderer;
  std::vector<engine::Ref<engine::GameObject>> _sceneGos;
  bool m_bIsHidden = false;

  // Finds the black plane under the main camera; without it an error line, and the command works without.
  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  void Play() override;
  // The scene comes back.
  void Stop(bool force) override;
  // Pausing brings the scene back; resuming switches it off again in the next frame, without a fade.
  void OnPause(bool _bIsPause) override;

 protected:
  void Update() override;

 private:
  void SetAlpha(float alpha);
  void HideOn();
  void HideOff();
  // Switches the active scene's roots off, all but those holding the main camera or this timeline.
  void SwitchSceneOff();

  static std::vector<engine::GameObject*> _TmpGoList;
};
