#pragma once

#include "engine/core/Component.h"

// Makes its object appear `delayTime` seconds (scaled time) after other code switched it on: each such
// activation hides it again and schedules the reappearance, which survives the object being inactive.
class Delay : public engine::Component {
 public:
  float delayTime = 1.f;

  // Cancels a pending reappearance, schedules DelayFunc after `delayTime` and switches the object off.
  void Restart();
  // Switches the object on without restarting the delay.
  void DelayFunc();

 protected:
  void OnEnable() override;

 private:
  engine::Routine Reappear();

  bool m_bIsActiveBySelf = false;
  // The pending reappearance runs on a host of its own rather than on the object, whose routines end when it
  // is switched off; it ends with this component.
  engine::Object host_;
  engine::RoutineId pending_ = 0;
};
