#pragma once

#include "engine/core/Component.h"
#include "engine/core/GUI.h"
#include "engine/math/Math.h"

// The debug clock: on every GUI pass it draws the game time in seconds since the start, with two decimals.
// It is placed in a scene by hand (the scene-file type "Clock"); no code makes it.
class Clock : public engine::Component {
 public:
  engine::Rect m_Position{10, 10, 300, 50};
  engine::GUIStyle m_Style;

 protected:
  // Font size 30, cyan.
  void Awake() override;
  void OnGUI() override;
};
