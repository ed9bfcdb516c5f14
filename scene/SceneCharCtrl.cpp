/*
 * Keeps at most one speech bubble and one hide timer per doll id, in two maps beside the base's
 * doll registry. A chat word makes or reuses the bubble, cancels the earlier countdown and may
 * start a new one, whose end removes the bubble again. The timers run on the base's manager, so
 * they advance only with its Update.
 */
#include "scene/SceneCharCtrl.h"

#include "engine/core/Engine.h"

DollControl* SceneCharCtrl::_GetDoll(const std::string& dollId) const { return FindDoll(dollId + "_doll"); }

BubbleInfo* SceneCharCtrl::GetBubbleInfo(const std::string& dollId) {
  // An entry whose bubble no longer exists counts as missing: a new one is made and overwrites it.
  if (auto it = _bubbleDic.find(dollId); it != _bubbleDic.end() && it->second) return it->second.Get();
  DollControl* doll = _GetDoll(dollId);
  if (!doll) return nullptr;
  auto* bubble = doll->GetGameObject().AddComponent<BubbleInfo>();
  bubble->UIOffset = BubbleUIOffset;
  bubble->RotateSameCamera = true;
  _bubbleDic[dollId] = bubble;
  return bubble;
}

void SceneCharCtrl::ShowPlayerQuickChat(const std::string& dollId, const std::string& word, float hideTime) {
  BubbleInfo* bubble = GetBubbleInfo(dollId);
  if (!bubble) return;
  bubble->EBubbleType = BubbleInfo::BubbbleTypeEnum::BUBBLE_WORD;
  bubble->SetText(word, "");
  // A word without a hide time stays: an earlier countdown must not take it away either.
  _ClearTimer(dollId);
  if (hideTime <= 0) return;
  // The timer holds a Ref, not a bare this, so a countdown that outlives the component does
  // nothing.
  engine::Ref<SceneCharCtrl> self = this;
  _bubbleTimers[dollId] = m_kTimerMgr.Wait(hideTime, [self, dollId] {
    if (SceneCharCtrl* c = self.Get()) {
      c->RemoveBubbleInfo(dollId);
      c->_ClearTimer(dollId);
    }
  });
}

void SceneCharCtrl::RemoveBubbleInfo(const std::string& dollId) {
  auto it = _bubbleDic.find(dollId);
  if (it == _bubbleDic.end()) return;
  BubbleInfo* bubble = it->second.Get();
  // The pointer is taken out first, since erasing the entry invalidates the iterator.
  _bubbleDic.erase(it);
  if (!bubble) return;
  bubble->Release3DUI(false);
  GetEngine().DestroyImmediate(bubble);
}

void SceneCharCtrl::_ClearTimer(const std::string& dollId) {
  auto it = _bubbleTimers.find(dollId);
  if (it != _bubbleTimers.end() && it->second) m_kTimerMgr.Clear(it->second);
}

void SceneCharCtrl::Clear() {
  ReleaseAll();
  for (auto& [id, bubble] : _bubbleDic)
    if (BubbleInfo* b = bubble.Get()) b->Release3DUI(false);
  _bubbleDic.clear();
  for (auto& [id, timer] : _bubbleTimers)
    if (timer) m_kTimerMgr.Clear(timer);
  _bubbleTimers.clear();
}
