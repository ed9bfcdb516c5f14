#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace Orrivane {

// Margins of a layout.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Grows the chooser to hold the rows above its grid, the grid's rows and the bottom margin; never shrinks it.
class PayPanelLayout : public engine::Component {
 public:
  // Parts by their paths below this object.
  std::vector<std::string> m_itemRectTran;
  std::string m_gridLayoutGroup = "group";
  RectOffset m_rectOffset;  // only the bottom is used

  void ResetLayout();

 protected:
  void Start() override;

 private:
  engine::Vector2 m_originalSize{0, 0};
};

}  // namespace Orrivane
