#pragma once

#include "engine/core/Component.h"

// Fits a camera to screens of another aspect than the design once, when it starts: a narrower screen
// widens the field of view, a wider one gets a centred pillarbox viewport.
class AdjustSplitCamera : public engine::Component {
 public:
  float DefaultWidth = 1334;
  float DefaultHeight = 750;
  bool isAdjust = false;

  // Nothing when already adjusted or without a camera on the node.
  void Adjust();

 protected:
  void Start() override { Adjust(); }
};
