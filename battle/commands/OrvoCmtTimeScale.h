#pragma once

#include "battle/OrvoCmtBase.h"

// Slows or speeds up game time over the window: the engine's time scale ramps from the game's time scale
// to TimeScaleRate times it over FirstTime and back over the last ThirdTime seconds of command time.
class OrvoCmtTimeScale : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtTimeScale"; }

  float TimeScaleRate = 1;
  float FirstTime = 0;
  float ThirdTime = 0;
  float m_fCurTime = 0;
  float PauseTimeScale = 1;

  void Play() override;
  // The engine runs at the game's time scale again.
  void Stop(bool force) override;
  // A pause runs the engine at time scale 1 until the resume.
  void OnPause(bool _bIsPause) override;

 protected:
  void Update() override;
};
