/*
 * Types a line into the text component one UTF-16 unit per timer firing, then waits and calls the
 * script's finish handler. Starting a line clears the previous timer, and showing everything at
 * once cuts the typing short; both paths end in the same wait. The timers advance only through
 * Update.
 */
#include "maps/DramaWordPlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/canvas/UIString.h"
#include "ui/TextPic.h"

TextPic* DramaWordPlay::Target() { return GetGameObject().GetComponent<TextPic>(); }

void DramaWordPlay::PlayDrama(const std::string& line, int newSpeed) {
  if (line.empty()) return;
  contentText = line;
  speed = static_cast<float>(newSpeed);
  units_ = engine::ToUtf16(line);
  // The old timer goes before the index restarts, so two lines never type together.
  mTimeMgr.Clear();
  typing_ = nullptr;
  currentIndex = 0;
  if (speed <= 0) {
    // No positive interval exists: the line appears whole, as if typed in one step.
    if (TextPic* text = Target()) text->SetText16(text->text16() + units_);
    StartFinishedWait();
    return;
  }
  // The speed counts units per second: 20 gives an interval of 0.05 seconds.
  TimerMgr::TimerPtr timer = mTimeMgr.Wait(0.1f, -1.f, 1.f / speed, {});
  // The address serves only as an identity to compare with typing_.
  const Timer* self = timer.get();
  typing_ = self;
  timer->EventUpdate = [this, self] { TypeNext(self); };
}

void DramaWordPlay::TypeNext(const Timer* firing) {
  // A tick spanning several intervals keeps firing after the line ended and the timer was dropped.
  if (firing != typing_) return;
  if (currentIndex >= static_cast<int>(units_.size())) return;
  if (TextPic* text = Target()) text->SetText16(text->text16() + units_[static_cast<size_t>(currentIndex)]);
  ++currentIndex;
  if (currentIndex == static_cast<int>(units_.size())) {
    currentIndex = 0;
    mTimeMgr.Clear();
    typing_ = nullptr;
    StartFinishedWait();
  }
}

void DramaWordPlay::ShowAllText() {
  if (isShowAll) return;
  // This replaces the component's text, while typing appends to it.
  if (TextPic* text = Target()) text->SetText(contentText);
  isShowAll = true;
  currentIndex = 0;
  mTimeMgr.Clear();
  typing_ = nullptr;
  StartFinishedWait();
}

void DramaWordPlay::StartFinishedWait() { StartRoutine(FinishedWait()); }

engine::Routine DramaWordPlay::FinishedWait() {
  co_await engine::WaitSeconds(CallFinishedTime);
  if (!onPlayFinishedLua) co_return;
  onPlayFinishedLua.Call();
  // Cleared only after the handler has run, so ShowAllText stays blocked during the wait.
  isShowAll = false;
}

void DramaWordPlay::Update() { mTimeMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime)); }
