/*
 * Runs the base button's transition first, then passes the same state to each extra image still
 * present. It changes only the override sprite, so the image's own sprite is kept. `instant`
 * affects only the base call.
 */
#include "ui/SpriteButton.h"

void SpriteButton::DoStateTransition(SelectionState state, bool instant) {
  Button::DoStateTransition(state, instant);
  for (const ButtonState& entry : _otherSprites) {
    engine::Image* image = entry.Image.Get();
    if (!image) continue;
    switch (state) {
      case SelectionState::Highlighted:
        image->SetOverrideSprite(entry.State.highlightedSprite);
        break;
      case SelectionState::Pressed:
        image->SetOverrideSprite(entry.State.pressedSprite);
        break;
      case SelectionState::Disabled:
        image->SetOverrideSprite(entry.State.disabledSprite);
        break;
      case SelectionState::Normal:
        // Clearing the override uncovers the image's own sprite, so that sprite need not be
        // stored.
        image->SetOverrideSprite(nullptr);
        break;
      case SelectionState::Selected:
        break;  // not one of the swapped states: the images keep what they show
    }
  }
}
