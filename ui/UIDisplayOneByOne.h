#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/script/LuaFunction.h"
#include "frame/TimerMgr.h"

#include <memory>

namespace GameBase {
class GameObjectPool;
}

// Shows queued entries one at a time, at least MiniInterval seconds of scaled time apart, each replacing
// the one before; an entry may take itself back after AutoRecycleTime. The script fills each entry in
// OnShowItem(entry).
class UIDisplayOneByOne : public engine::Component {
 public:
  const char* TypeName() const override { return "UIDisplayOneByOne"; }

  engine::Ref<engine::GameObjectTemplate> Prefab;
  float MiniInterval = 0;
  float AutoRecycleTime = -1;  // 0 or less: never
  engine::LuaFunction OnShowItem;

  void ShowOne();
  // Takes an entry back; nothing for null.
  void Recycle(engine::GameObject* go);
  engine::GameObject* Current() const { return _prev.Get(); }

 protected:
  void Update() override;

 private:
  void _ShowNext();
  // The entries' pool "_" under this object, made at the first use (the template is set by then).
  GameBase::GameObjectPool& Pool();

  std::shared_ptr<GameBase::GameObjectPool> _pool;
  float _prevShowTime = 0;
  int _queueCount = 0;
  engine::Ref<engine::GameObject> _prev;
  TimerMgr::TimerPtr _prevTimer;
  TimerMgr _timerMgr;
};
