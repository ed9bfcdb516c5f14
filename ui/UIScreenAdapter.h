#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

#include <functional>
#include <vector>

// Places a popup (its own element) next to a reference element so that the popup stays on the screen.
class UIScreenAdapter : public engine::Component {
 public:
  enum class UIAnchorType {
    Bottom = 0,
    BottomLeft = 1,
    BottomRight = 2,
    Left = 3,
    Right = 4,
    Top = 5,
    TopLeft = 6,
    TopRight = 7
  };
  using VecAdapter = std::function<bool(const engine::Vector2&)>;
  struct AnchorData {
    UIAnchorType curType;
    std::vector<UIAnchorType> referArray;
    VecAdapter adapter;
  };

  // Moves this element next to `referObj`; logs "root is null" and leaves it when no canvas scaler is above.
  void AdaptScreen(engine::GameObject* referObj);

  engine::Transform* root() const { return root_ ? &root_->GetTransform() : nullptr; }
  engine::Rect rect{};

  // The visible screen in canvas units, centred on `root`; computed once.
  engine::Rect LocalRect();
  const std::vector<AnchorData>& SortList();
  void AnchorTo(engine::Transform& referTrans, const engine::Rect& area);
  // The vector from the box's anchor point `type` to its centre.
  static engine::Vector2 GetBoundsOffset(const engine::Bounds& bounds, UIAnchorType type);
  // How far the box must move to get back inside `area`; zero for the all-zero area.
  static engine::Vector2 GetOverScreenSize(const engine::Rect& area, const engine::Bounds& bounds);
  static bool AdaptAxisX(const engine::Vector2& delta) { return delta.x == 0; }
  static bool AdaptAxisY(const engine::Vector2& delta) { return delta.y == 0; }

 private:
  engine::Ref<engine::GameObject> root_;
  std::vector<AnchorData> _sortList;
};
