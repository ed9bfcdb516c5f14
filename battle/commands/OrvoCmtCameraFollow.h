#pragma once

#include "battle/OrvoCmtBase.h"

// Hands the camera to the follow camera on the owner for the window, then to the self range-attack preset.
class OrvoCmtCameraFollow : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtCameraFollow"; }

  void Play() override;
  void Stop(bool force) override;
  // The resume looks at the owner again.
  void OnPause(bool _bIsPause) override;
};
