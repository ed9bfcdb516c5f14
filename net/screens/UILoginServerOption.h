#pragma once

#include "engine/core/Component.h"

#include <cstdint>

// A page toggle of the login screen's server list; its object is named with its page number.
class UILoginServerOption : public engine::Component {
 public:
  // The page the server list shows, shared by all toggles and kept between screens; 0 at the start.
  static int32_t serverOptionId;

  // When the toggle on this object is now on: the click sound, and its object's name (when a decimal
  // number) as the page shown. Nothing when it is off.
  void OnServerOptionToggleClick();
  const char* TypeName() const override { return "UILoginServerOption"; }
};
