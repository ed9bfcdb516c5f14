#pragma once

#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/Object.h"

#include <vector>

// A button that also swaps the sprites of extra images with its state: each entry's image shows the
// entry's highlighted, pressed or disabled sprite, and its own sprite again in the normal state.
class SpriteButton : public engine::Button {
 public:
  const char* TypeName() const override { return "SpriteButton"; }

  struct ButtonState {
    engine::Ref<engine::Image> Image;
    engine::SpriteState State;
  };
  std::vector<ButtonState> _otherSprites;

 protected:
  void DoStateTransition(SelectionState state, bool instant) override;
};
