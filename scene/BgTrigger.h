#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/world/Triggers.h"

// On a trigger under one of two background planes: when the player enters it, the other plane moves 100
// units ahead of this one along z, so the two leapfrog ahead of the player.
class BgTrigger : public engine::Component, public engine::TriggerReceiver {
 public:
  static constexpr float kStep = 100.f;

  engine::GameObject* bg() const { return m_bg.Get(); }

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<engine::GameObject> m_bg;
};
