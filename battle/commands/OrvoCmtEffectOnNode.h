#pragma once

#include "battle/commands/EffectCommand.h"
#include "scene/RootType.h"

enum class eEffectTarget { SELF = 0, TARGET = 1 };

// An effect on a socket of the owner or the target, following it or left where it started.
class OrvoCmtEffectOnNode : public EffectCommand {
 public:
  const char* TypeName() const override { return "OrvoCmtEffectOnNode"; }

  eEffectTarget EffectTarget = eEffectTarget::SELF;
  RootType EffectNode = RootType::ROOT;
  bool IsFollow = false;
  bool IsResetRot = false;
  float DelayReleaseTime = 0;
  engine::Ref<GameBase::PoolCtrl> m_kEffectPoolCtrl;

  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  // Without the actor nothing is spawned; an effect left behind a hidden actor is raised to where it shows.
  void Play() override;
  // Emission ends, the effect is shown again and released (after DelayReleaseTime unless forced).
  void Stop(bool force) override;
  void Show(bool show) override;

 protected:
  engine::GameObject* EffectObject() const override;
};
