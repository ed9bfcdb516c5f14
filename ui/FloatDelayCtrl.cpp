/*
 * Delays the showing of a wait panel with a coroutine: the starter just launches it, and what
 * follows the wait runs in one go, the script event first and the object switches after it.
 */
#include "ui/FloatDelayCtrl.h"

#include "engine/core/GameObject.h"
#include "frame/Util.h"

void FloatDelayCtrl::StartTimeCounter(float delayTime, bool isHideText) {
  StartRoutine(DelayShow(delayTime, isHideText));
}

engine::Routine FloatDelayCtrl::DelayShow(float delayTime, bool isHideText) {
  co_await engine::WaitSeconds(delayTime);
  // Named values, not temporaries: GCC 12 may destroy a temporary twice in a coroutine.
  const std::string module = "EventManager", func = "OnGlobalEvent", event = "OnWaittingPanelVisible";
  Lumbra::Util::CallMethodNoResults(module, func, event, true);
  engine::GameObject& panel = GetGameObject();
  // Looked up after the wait, and each may be missing: without the background the text is not
  // searched for, while the panel still comes on.
  engine::GameObject* bg = panel.FindChild("Image_BG");
  engine::GameObject* cover = panel.FindChild("Button_Recover");
  engine::GameObject* text = bg ? bg->FindChild("Image/Text") : nullptr;
  panel.SetActive(true);
  if (bg) bg->SetActive(true);
  if (cover) cover->SetActive(true);
  if (text) text->SetActive(!isHideText);
}
