#pragma once

#include "battle/commands/EffectCommand.h"
#include "engine/math/Math.h"

enum class EffectPosType {
  SELF_COLUMN = 0,
  SELF_ROW_CENTER = 1,
  SELF_FORMATION_CENTER = 2,
  TARGET_COLUMN = 3,
  TARGET_ROW_CENTER = 4,
  TARGET_FORMATION_CENTER = 5,
  SCENE_CENTER = 6,
};

// An effect at a point of the battle formation; its release countdown runs on while the battle is paused.
class OrvoCmtEffectOnPos : public EffectCommand {
 public:
  const char* TypeName() const override { return "OrvoCmtEffectOnPos"; }

  EffectPosType PosType = EffectPosType::TARGET_FORMATION_CENTER;
  float DelayReleaseTime = 0;
  // Scaled as the owner; else unit scale.
  bool IsScale = true;
  engine::Ref<GameBase::PoolCtrl> m_kEffectPoolCtrl;

  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  void Play() override;
  void Stop(bool force) override;

  // The formation point of PosType for the current actors; the origin for an unknown type or a missing actor.
  engine::Vector3 Position() const;

 protected:
  engine::GameObject* EffectObject() const override;
};
