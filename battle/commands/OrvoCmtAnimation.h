#pragma once

#include "battle/OrvoCmtBase.h"
#include "scene/AnimType.h"

// Plays an animation on the owner (or the target) for the command's window.
class OrvoCmtAnimation : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtAnimation"; }

  AnimType m_Anim = AnimType::IDLE;
  // Plays NONE at the end.
  bool FadeToNone = false;
  bool PlayForTarget = false;

  // A running HURT is stopped first.
  void Play() override;
  // SHOW1 to SHOW3 are stopped at the end; other kinds play on.
  void Stop(bool force) override;
};
