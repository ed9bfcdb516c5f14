#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"

#include <functional>
#include <memory>

namespace engine {
class ScrollRect;
}  // namespace engine
namespace GameBase {
class GameObjectPool;
}

// The isle screen's arrows: a private pool "_" of the arrow template under the arrow parent (two made in
// advance), and the cell list's scroll reported to the scripts.
class UIIsleCtrl : public engine::Component {
 public:
  static constexpr int kPrepared = 2;

  UIIsleCtrl();
  ~UIIsleCtrl() override;
  const char* TypeName() const override { return "UIIsleCtrl"; }

  engine::Ref<engine::GameObject> _pointerParent;
  engine::Ref<engine::GameObjectTemplate> _pointerPrefab;
  engine::Ref<engine::ScrollRect> _cellScroll;
  std::function<void()> CellScrolledAction;

  // An arrow at the origin with no rotation; null without an arrow template.
  engine::GameObject* GetPointer();
  // Gives an arrow back to the pool (logged when it is free already).
  void ReleasePointer(engine::GameObject* arrow);
  const GameBase::GameObjectPool* Pool() const { return m_pool.get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Made once, when the screen has set the fields.
  void Init();

  std::shared_ptr<GameBase::GameObjectPool> m_pool;
  int m_scrollListener = 0;
  bool m_inited = false;
};
