#pragma once

#include "engine/core/Component.h"

// On the network-wait overlay panel: shows the panel's background (and its hold text) after a delay. The
// delay routine runs on the panel, so switching the panel off cancels a show still pending.
class FloatDelayCtrl : public engine::Component {
 public:
  // After `delayTime` seconds of scaled time: raises the script event "OnWaittingPanelVisible" (true), then
  // switches on the panel, "Image_BG" and "Button_Recover", and "Image_BG/Image/Text" unless `isHideText`.
  void StartTimeCounter(float delayTime, bool isHideText);

 private:
  engine::Routine DelayShow(float delayTime, bool isHideText);
};
