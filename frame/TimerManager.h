#pragma once

#include "frame/Base.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a TimerManager entry ticks.
class ITimerBehaviour {
 public:
  virtual ~ITimerBehaviour() = default;
  virtual void TimerUpdate() = 0;
};

// One entry of the interval timer: its target, how often it ran, and its stop and delete marks.
struct TimerInfo {
  TimerInfo(std::string className_, ITimerBehaviour* target_) : target(target_), className(std::move(className_)) {}
  int64_t tick = 0;
  bool stop = false;
  bool del = false;  // "delete": removed after the next run
  ITimerBehaviour* target;
  std::string className;
};

// The repeating tick ("TimeManager"): from its start it runs once at once and then every `Interval` seconds of
// scaled time, calling TimerUpdate on each entry that is neither stopped nor marked for removal. The frame
// registers no entries itself. Main thread only.
class TimerManager : public Manager {
 public:
  using InfoPtr = std::shared_ptr<TimerInfo>;

  float Interval() const { return interval; }
  void SetInterval(float value) { interval = value; }
  // Runs Run now and then every `value` seconds (a new start replaces the running one).
  void StartTimer(float value);
  void StopTimer();

  // Appends when not present.
  void AddTimerEvent(const InfoPtr& info);
  // Marks it for removal after the next run.
  void RemoveTimerEvent(const InfoPtr& info);
  void StopTimerEvent(const InfoPtr& info);
  // Clears the removal mark only: one marked for removal stays, a stopped one stays stopped.
  void ResumeTimerEvent(const InfoPtr& info);
  // One run over the entries, then the marked ones leave the list.
  void Run();

  const std::vector<InfoPtr>& Objects() const { return objects; }

 protected:
  void Start() override { StartTimer(1); }

 private:
  engine::Routine Repeat(float value);
  InfoPtr* Find(const InfoPtr& info);

  float interval = 0;
  std::vector<InfoPtr> objects;
  engine::RoutineId repeat_ = 0;
};
