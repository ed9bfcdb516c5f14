#pragma once

#include "frame/ScriptTimer.h"

// Logic frames on scaled steps (battles): they follow the time scale and stop when it is 0.
class ScalableScriptTimer : public ScriptTimer {
 public:
  static constexpr uint64_t INTERVAL = 3;

  ScalableScriptTimer() : ScriptTimer(true) {}
  void OnScaledFixedUpdate(uint64_t frame) override { Step(frame, INTERVAL, PrevFrame, BattleLogicFrame); }
  int GetBattleLogicFrame() const { return BattleLogicFrame; }

  uint64_t PrevFrame = 0;
  int BattleLogicFrame = 0;
};
