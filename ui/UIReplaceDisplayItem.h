#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/script/LuaFunction.h"
#include "frame/TimerMgr.h"

#include <deque>
#include <vector>

// Shows up to MaxCount entries at once, each for RemainSeconds; further requests wait and replace the
// oldest entry once it has been shown for MinSeconds. Hidden entries are kept for reuse, never destroyed.
// The script fills an entry in OnShowNext(entry) and hears of its hiding in OnHide(entry).
class UIReplaceDisplayItem : public engine::Component {
 public:
  const char* TypeName() const override { return "UIReplaceDisplayItem"; }

  int MaxCount = 1;
  float RemainSeconds = 0;
  float MinSeconds = 0;
  engine::Ref<engine::GameObjectTemplate> Prefab;
  engine::LuaFunction OnShowNext;
  engine::LuaFunction OnHide;

  void AddOne();
  // Hides the entry and shows a waiting one; nothing when `go` is not shown.
  void ForceHide(engine::GameObject* go);
  // The shown entries, oldest first.
  std::vector<engine::GameObject*> Shown() const;

 protected:
  void Update() override;

 private:
  struct Record {
    engine::Ref<engine::GameObject> ItemGo;
    float StartTime = 0;
    TimerMgr::TimerPtr Timer;
  };
  void ShowNext();
  void TryReplace();
  void Hide(size_t i);
  float Now() const;

  std::vector<Record> _records;
  std::deque<Record> _cache;
  int _waitCount = 0;
  TimerMgr _timerMgr;
};
