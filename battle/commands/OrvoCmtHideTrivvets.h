#pragma once

#include "battle/OrvoCmtBase.h"

enum class HideTrivvetType {
  SELF_OTHER = 0,
  TARGET_FORCE = 1,
  BOTH = 2,
  TARGET_OTHER = 3,
  SELF = 4,
  TARGET = 5,
  TARGET_OTHER_ROW = 6,
  TARGET_OTHER_COL = 7,
};

// Hides creatures on the battlefield for the window, so that a skill is shown alone: forces through the
// scripts' "Battle.ShowTrivvet", single actors through their own Show. A SELF_OTHER hide does nothing in a
// play whose camera animations are skipped.
class OrvoCmtHideTrivvets : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtHideTrivvets"; }

  HideTrivvetType HideType = HideTrivvetType::SELF_OTHER;

  void Play() override;
  void Stop(bool force) override;
  // Pausing shows, resuming hides again.
  void OnPause(bool _bIsPause) override;

 private:
  bool Skipped() const;
  void Hide();
  void ShowAgain();
};
