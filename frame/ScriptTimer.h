#pragma once

#include "frame/GameModule.h"

// A game module that turns fixed steps into the scripts' logic frames.
class ScriptTimer : public GameModule {
 public:
  int GetLogicFrame() const { return m_iLogicFrame; }
  // Clears the registered time points.
  virtual void Reset() {}

 protected:
  int m_iLogicFrame = 0;
};
