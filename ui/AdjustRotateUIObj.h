#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {
class RectTransform;
}

// For a panel whose rectangle swaps between landscape and portrait: objects laid across its width
// (`horObjs`) stretch their height, and objects across its height (`verObjs`) their width, in proportion
// to the panel's change.
class AdjustRotateUIObj : public engine::Component {
 public:
  const char* TypeName() const override { return "AdjustRotateUIObj"; }

  struct UIRotateObj {
    engine::Ref<engine::RectTransform> uiRt;
    engine::Vector2 initSize{0.f};
  };

  engine::Vector2 initSize{0.f};
  std::vector<UIRotateObj> horObjs;
  std::vector<UIRotateObj> verObjs;

 protected:
  // Records the panel's and every listed object's current size.
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::RectTransform> curRt;
};
