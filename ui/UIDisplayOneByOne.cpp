/*
 * Shows counted requests one after another from a small pool. ShowOne raises _queueCount and
 * starts _ShowNext, which replaces the previous entry, hands the new one to the script and sets a
 * timer to run itself again. All waiting goes through _timerMgr, so nothing advances unless Update
 * runs.
 */
#include "ui/UIDisplayOneByOne.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "frame/GameObjectPool.h"

GameBase::GameObjectPool& UIDisplayOneByOne::Pool() {
  if (!_pool)
    _pool = std::make_shared<GameBase::GameObjectPool>(
        "_", Prefab.Get(), 2,
        [](engine::GameObject* entry) {
          entry->GetTransform().SetLocalScale(engine::Vector3(1.f));
          entry->GetTransform().SetLocalPosition(engine::Vector3(0.f));
        },
        false, &GetGameObject(), false);
  return *_pool;
}

void UIDisplayOneByOne::ShowOne() {
  if (_queueCount++ == 0) _ShowNext();
}

void UIDisplayOneByOne::_ShowNext() {
  if (_queueCount <= 0) return;
  float now = static_cast<float>(GetEngine().Time().time);
  float passed = now - _prevShowTime;
  // A single request that comes too early stays counted and waits out the rest: with MiniInterval
  // 0.5 and 0.2 s passed, the timer takes 0.3 s.
  if (_queueCount == 1 && passed < MiniInterval) {
    _timerMgr.Wait(MiniInterval - passed, [this] { _ShowNext(); });
    return;
  }
  if (engine::GameObject* prev = _prev.Get()) {
    Pool().UnSpawn(prev);
    // The pool may reuse this object for the next entry, which the old timer would then take back
    // too early.
    if (_prevTimer) _prevTimer->Stop();
  }
  --_queueCount;
  engine::GameObject* entry = Pool().Spawn(engine::Vector3(0.f), engine::math::Identity());
  _prev = entry;
  if (entry) {
    if (auto* rect = entry->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition3D(engine::Vector3(0.f));
    if (OnShowItem) OnShowItem.Call(entry);
  }
  _prevShowTime = now;
  _prevTimer = nullptr;
  if (entry && AutoRecycleTime > 0) {
    engine::Ref<engine::GameObject> shown = entry;
    _prevTimer = _timerMgr.Wait(AutoRecycleTime, [this, shown] { Recycle(shown.Get()); });
  }
  _timerMgr.Wait(MiniInterval, [this] { _ShowNext(); });
}

void UIDisplayOneByOne::Recycle(engine::GameObject* go) {
  if (!go) return;
  // Forgetting it here keeps _ShowNext from returning the same object twice.
  if (go == _prev.Get()) _prev = nullptr;
  Pool().UnSpawn(go);
}

void UIDisplayOneByOne::Update() { _timerMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime)); }
