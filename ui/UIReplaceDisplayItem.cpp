/*
 * Shows a stream of requested entries with at most MaxCount visible, reusing hidden ones. AddOne
 * counts a request, then shows it at once or tries to replace the oldest entry. Entries move
 * between _records, ordered oldest first, and _cache. An entry leaves when its timer of
 * RemainSeconds ends, or after MinSeconds if a request is waiting.
 */
#include "ui/UIReplaceDisplayItem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

float UIReplaceDisplayItem::Now() const { return static_cast<float>(GetEngine().Time().time); }

void UIReplaceDisplayItem::AddOne() {
  ++_waitCount;
  if (static_cast<int>(_records.size()) < MaxCount) ShowNext();
  else TryReplace();
}

void UIReplaceDisplayItem::ShowNext() {
  if (_waitCount <= 0 || static_cast<int>(_records.size()) >= MaxCount) return;
  Record record;
  if (!_cache.empty()) {
    record = std::move(_cache.front());
    _cache.pop_front();
  } else {
    engine::GameObjectTemplate* prefab = Prefab.Get();
    engine::GameObject* entry = prefab ? prefab->Instantiate(GetEngine(), &GetGameObject()) : nullptr;
    if (!entry) {
      engine::LogError("UIReplaceDisplayItem on \"{}\": no entry template", GetGameObject().Name());
      return;
    }
    entry->GetTransform().SetLocalScale(engine::Vector3(1.f));
    entry->GetTransform().SetLocalRotation(engine::math::Identity());
    record.ItemGo = entry;
  }
  engine::GameObject* entry = record.ItemGo.Get();
  if (!entry) return;  // destroyed by someone else while cached
  record.StartTime = Now();
  entry->SetAsLastSibling();
  entry->SetActive(true);
  // The request is used up only now, so a failure above leaves it waiting for a later attempt.
  --_waitCount;
  engine::Ref<engine::GameObject> shown = entry;
  // The timer remembers the object and not its index, since indices shift whenever an earlier
  // entry is hidden.
  record.Timer = _timerMgr.Wait(RemainSeconds, [this, shown] { ForceHide(shown.Get()); });
  _records.push_back(std::move(record));
  if (OnShowNext) OnShowNext.Call(entry);
}

void UIReplaceDisplayItem::TryReplace() {
  // Checking the front is enough because newer entries are appended behind it.
  while (_waitCount > 0 && !_records.empty() && Now() - _records.front().StartTime >= MinSeconds) {
    Hide(0);
    ShowNext();
  }
}

void UIReplaceDisplayItem::Hide(size_t i) {
  Record record = std::move(_records[i]);
  _records.erase(_records.begin() + static_cast<std::ptrdiff_t>(i));
  engine::GameObject* entry = record.ItemGo.Get();
  if (entry) entry->SetActive(false);
  // Stopped timers leave the list at its next pass.
  if (record.Timer) record.Timer->Stop();
  record.Timer = nullptr;
  _cache.push_back(std::move(record));
  // Called last, when the record has already moved to the cache and its timer is stopped, so the
  // script sees finished state.
  if (entry && OnHide) OnHide.Call(entry);
}

void UIReplaceDisplayItem::ForceHide(engine::GameObject* go) {
  if (!go) return;
  for (size_t i = 0; i < _records.size(); ++i) {
    if (_records[i].ItemGo.Get() != go) continue;
    Hide(i);
    ShowNext();
    return;
  }
}

std::vector<engine::GameObject*> UIReplaceDisplayItem::Shown() const {
  std::vector<engine::GameObject*> out;
  for (const Record& r : _records) out.push_back(r.ItemGo.Get());
  return out;
}

void UIReplaceDisplayItem::Update() {
  _timerMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime));
  // Runs after the timers, whose expiries may already have freed places and shown waiting entries.
  TryReplace();
}
