#pragma once

#include "frame/ScriptTimer.h"

#include <cstdint>

class GameManager;

namespace Lumbra {

// The scripts' entry to the frame: process-wide operations that forward to the managers and modules.
class LuaHelper {
 public:
  // Null before the start-up command has registered it.
  static GameManager* GetGameManager();

  // Registers the logic frame `time_delay` after the normal timer's current one and returns it (the sum
  // wraps at 32 bits and widens with its sign, so a negative one never fires). Throws std::logic_error
  // (a script error) without a game manager.
  static uint64_t RegisterNormalTimePoint(int time_delay);
  // The same on the scalable (battle) timer.
  static uint64_t RegisterScalableTimePoint(int time_delay);
  // Sets the callback of both script timers: (time point, scalable).
  static void RegesiterTimerCallBack(ScriptTimer::OnTimeCallback call_back);
};

}  // namespace Lumbra
