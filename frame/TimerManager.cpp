#include "frame/TimerManager.h"

#include <algorithm>

void TimerManager::StartTimer(float value) {
  StopTimer();
  interval = value;
  repeat_ = StartRoutine(Repeat(value));
}

void TimerManager::StopTimer() {
  if (repeat_) StopRoutine(repeat_);
  repeat_ = 0;
}

engine::Routine TimerManager::Repeat(float value) {
  for (;;) {
    Run();
    // A zero or negative interval would run every frame: once a frame is the fastest repetition.
    if (value > 0) co_await engine::WaitSeconds(value);
    else co_await engine::NextFrame();
  }
}

TimerManager::InfoPtr* TimerManager::Find(const InfoPtr& info) {
  auto it = std::find(objects.begin(), objects.end(), info);
  return it == objects.end() ? nullptr : &*it;
}

void TimerManager::AddTimerEvent(const InfoPtr& info) {
  if (info && !Find(info)) objects.push_back(info);
}

void TimerManager::RemoveTimerEvent(const InfoPtr& info) {
  if (Find(info)) info->del = true;
}

void TimerManager::StopTimerEvent(const InfoPtr& info) {
  if (Find(info)) info->stop = true;
}

void TimerManager::ResumeTimerEvent(const InfoPtr& info) {
  if (Find(info)) info->del = false;
}

void TimerManager::Run() {
  if (objects.empty()) return;
  // Entries added by a target during the run wait for the next one.
  const std::vector<InfoPtr> current = objects;
  for (const InfoPtr& info : current) {
    if (info->del || info->stop || !info->target) continue;
    info->target->TimerUpdate();
    ++info->tick;
  }
  for (size_t i = objects.size(); i-- > 0;)
    if (objects[i]->del) objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
}
