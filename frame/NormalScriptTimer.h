#pragma once

#include "frame/ScriptTimer.h"

// Logic frames on unscaled steps: menus, the town, everything that keeps its pace at any game speed.
class NormalScriptTimer : public ScriptTimer {
 public:
  static constexpr uint64_t INTERVAL = 3;

  NormalScriptTimer() : ScriptTimer(false) {}
  void OnUnscaledFixedUpdate(uint64_t frame) override { Step(frame, INTERVAL, PrevFrame, LogicFrame); }
  int GetLogicFrame() const { return LogicFrame; }

  uint64_t PrevFrame = 0;
  int LogicFrame = 0;
};
