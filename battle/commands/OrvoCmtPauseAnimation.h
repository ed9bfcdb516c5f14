#pragma once

#include "battle/OrvoCmtBase.h"

// Holds the owner still in IDLE for the command's window.
class OrvoCmtPauseAnimation : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtPauseAnimation"; }

  void Play() override;
  void Stop(bool force) override;
  // Shown: the owner's animation is paused; hidden: resumed.
  void Show(bool show) override;
};
