#pragma once

#include "engine/core/Component.h"

// Sizes the cells of the grid layout on its object so that `col` × `row` cells fill its rectangle, once,
// when it starts.
class AutoLayoutGridView : public engine::Component {
 public:
  const char* TypeName() const override { return "AutoLayoutGridView"; }

  int col = 1;  // counts below 1 count as 1
  int row = 1;

 protected:
  void Start() override;
};
