#pragma once

#include "engine/core/Component.h"

// The click sound of a control: the script-bound panels play `soundID` as an effect when it is clicked.
class SoundID : public engine::Component {
 public:
  const char* TypeName() const override { return "SoundID"; }
  int soundID = 201;
};
