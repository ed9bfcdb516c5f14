#pragma once

#include "battle/commands/EffectCommand.h"

// An effect in the battle screen's effect layer, under its node for the command's window.
class OrvoCmtUIEffect : public EffectCommand {
 public:
  static constexpr const char* NodePath = "UICanvas/GUIRoot/UI_Battle_Effects_Panel/Node_EffectsParent";

  const char* TypeName() const override { return "OrvoCmtUIEffect"; }

  engine::Ref<GameBase::PoolCtrl> m_kEffect;
  engine::Ref<engine::GameObject> m_kOrgParent;

 private:
  // The node found last; looked up again once it is gone.
  engine::Ref<engine::GameObject> node_;

  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  // Without the battle screen's node: an error line and no effect.
  void Play() override;
  // The effect goes back under its former parent and to its pool at once.
  void Stop(bool force) override;

 protected:
  engine::GameObject* EffectObject() const override;
};
