#include "frame/TimerMgr.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes "i" for the start hook, "u" for each firing and "e" for the end hook into a shared trace.
class TraceTimer : public Timer {
 public:
  TraceTimer(float trigger, float hold, float interval, std::string& trace)
      : Timer(trigger, hold, interval), trace_(trace) {}

 protected:
  void OnInit() override { trace_ += "i"; }
  void OnUpdate(float) override { trace_ += "u"; }
  void OnEnd() override { trace_ += "e"; }

 private:
  std::string& trace_;
};

struct TimerCase {
  const char* name;
  float trigger, hold, interval, dt;
  int ticks;
  const char* trace;  // one "|" after each tick
};

// Guards the firing rules on exact steps: the delay, the one-shot hold band, holds that end or never end,
// intervals with catch-up, the end hooks only on a last tick that fires, and the end hooks coming right
// after the first firing of a catch-up tick.
TEST(TimerTest, FiringTable) {
  const TimerCase cases[] = {
      {"one shot", 0, 0, -1, 0.25f, 3, "iue|||"},
      {"delay 1 s in 0.3 s steps", 1.0f, 0, -1, 0.3f, 6, "||||iue||"},
      {"hold inside the one-shot band", 0, 0.00005f, -1, 0.25f, 2, "iue||"},
      {"negative hold inside the band", 0, -0.00005f, -1, 0.25f, 2, "iue||"},
      {"hold 1 s every tick", 0, 1.0f, -1, 0.25f, 7, "iu|u|u|u|ue|||"},
      {"hold 1 s interval 0.5 s", 0, 1.0f, 0.5f, 0.25f, 6, "iu||u||ue||"},
      {"endless hold interval 0.5 s", 0, -1.0f, 0.5f, 0.2f, 11, "iu|||u||u|||u||u|"},
      {"interval below 0.0001 fires every tick", 0, 0.5f, 0.00005f, 0.25f, 4, "iu|u|ue||"},
      {"catch-up, end after the first of the last tick", 0, 0.5f, 0.1f, 0.25f, 4, "iu|uu|ueuu||"},
      {"last tick without a firing ends silently", 0, 1.0f, 0.6f, 0.25f, 6, "iu|||u|||"},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string trace;
    TimerMgr mgr;
    mgr.AddTimer(std::make_shared<TraceTimer>(c.trigger, c.hold, c.interval, trace));
    for (int i = 0; i < c.ticks; ++i) {
      mgr.OnUpdate(c.dt);
      trace += "|";
    }
    EXPECT_EQ(trace, c.trace);
  }
}

// Guards the Part's own example of an interval hold ending without its end hooks: hold 1 s, interval
// 0.4 s at 60 ticks per second fires at 0, 0.4 and 0.8 s and finishes without "e".
TEST(TimerTest, IntervalHoldAtSixtyTicksEndsWithoutEndHooks) {
  std::string trace;
  auto timer = std::make_shared<TraceTimer>(0.f, 1.f, 0.4f, trace);
  TimerMgr mgr;
  mgr.AddTimer(timer);
  for (int i = 0; i < 70; ++i) mgr.OnUpdate(1.f / 60);
  EXPECT_EQ(trace, "iuuu");
  EXPECT_TRUE(timer->IsFinish());
  EXPECT_TRUE(mgr.Timers().empty());
}

// Guards the events of plain timers and the manager's removal rule: a finished timer stays in the list
// until the next pass.
TEST(TimerTest, WaitEventsAndRemovalOnTheNextPass) {
  TimerMgr mgr;
  int updates = 0, inits = 0, ends = 0;
  auto timer = mgr.Wait(0.f, [&] { ++updates; });
  timer->EventInit = [&] { ++inits; };
  timer->EventEnd = [&] { ++ends; };
  mgr.OnUpdate(0.1f);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(mgr.Timers().size(), 1u);
  mgr.OnUpdate(0.1f);
  EXPECT_TRUE(mgr.Timers().empty());

  engine::Object* none = nullptr;
  std::vector<engine::Object*> paras;
  mgr.Wait(0.f, 0.5f, none, [&](engine::Object* p) { paras.push_back(p); });
  for (int i = 0; i < 4; ++i) mgr.OnUpdate(0.25f);
  EXPECT_EQ(paras.size(), 3u);
}

// Guards changes to the list from callbacks: a timer added during a pass is ticked in that pass, and
// Clear() ends the pass.
TEST(TimerTest, CallbacksChangingTheList) {
  TimerMgr mgr;
  std::string trace;
  mgr.Wait(0.f, [&] {
    trace += "f";
    mgr.Wait(0.f, [&] { trace += "g"; });
  });
  mgr.OnUpdate(0.1f);
  EXPECT_EQ(trace, "fg");

  TimerMgr other;
  trace.clear();
  other.Wait(0.f, [&] {
    trace += "a";
    other.Clear();
  });
  other.Wait(0.f, [&] { trace += "b"; });
  other.OnUpdate(0.1f);
  EXPECT_EQ(trace, "a");
  EXPECT_TRUE(other.Timers().empty());
}

// Guards Clear(seconds) (by remaining delay, stopping what it removes) and Clear(timer), which neither
// stops nor fires.
TEST(TimerTest, ClearBySecondsAndByTimer) {
  TimerMgr mgr;
  int fired = 0;
  auto far = mgr.Wait(2.0f, [&] { ++fired; });
  auto near = mgr.Wait(1.2f, [&] { ++fired; });
  mgr.OnUpdate(0.5f);
  mgr.OnUpdate(0.5f);
  mgr.Clear(0.5f);
  EXPECT_TRUE(far->IsFinish());
  EXPECT_FALSE(near->IsFinish());
  ASSERT_EQ(mgr.Timers().size(), 1u);
  EXPECT_EQ(mgr.Timers()[0], near);

  mgr.Clear(near);
  EXPECT_TRUE(mgr.Timers().empty());
  EXPECT_FALSE(near->IsFinish());
  EXPECT_EQ(fired, 0);
}

// Guards ForceExecuteNow: one firing at once, the timer kept with its accumulators, its delay still in
// force and its end hooks at that later firing.
TEST(TimerTest, ForceExecuteNowFiresOnceAndKeepsTheTimer) {
  std::string trace;
  TimerMgr mgr;
  mgr.AddTimer(std::make_shared<TraceTimer>(5.f, 0.f, -1.f, trace));
  mgr.ForceExecuteNow();
  EXPECT_EQ(trace, "iu");
  ASSERT_EQ(mgr.Timers().size(), 1u);
  EXPECT_FLOAT_EQ(mgr.Timers()[0]->GetTriggerReleaseTime(), 5.f);
  for (int i = 0; i < 5; ++i) mgr.OnUpdate(1.f);
  EXPECT_EQ(trace, "iu");
  mgr.OnUpdate(1.f);
  EXPECT_EQ(trace, "iuue");
}

// Guards Stop (no end hooks), Restart (start hooks again) and ResetTriggerTime (a holding timer waits again).
TEST(TimerTest, StopRestartAndNewDelay) {
  std::string trace;
  auto timer = std::make_shared<TraceTimer>(0.f, -1.f, -1.f, trace);
  TimerMgr mgr;
  mgr.AddTimer(timer);
  mgr.OnUpdate(0.1f);
  timer->ResetTriggerTime(0.3f);
  mgr.OnUpdate(0.2f);
  mgr.OnUpdate(0.2f);
  EXPECT_EQ(trace, "iu");
  mgr.OnUpdate(0.2f);
  EXPECT_EQ(trace, "iuu");
  timer->Stop();
  mgr.OnUpdate(0.1f);
  EXPECT_EQ(trace, "iuu");
  EXPECT_TRUE(mgr.Timers().empty());

  timer->Restart(0.f, 0.f, -1.f);
  mgr.AddTimer(timer);
  mgr.OnUpdate(0.1f);
  EXPECT_EQ(trace, "iuuiue");
}

// Guards a null entry in a list handed to UpdateTimer: logged and kept, the others still ticked.
TEST(TimerTest, NullEntryIsLoggedAndSkipped) {
  engine::Logger::SetConsole(false);
  engine::LogCapture log;
  int fired = 0;
  std::vector<TimerMgr::TimerPtr> list{nullptr, std::make_shared<Timer>(0.f, 0.f)};
  list[1]->EventUpdate = [&] { ++fired; };
  EXPECT_FALSE(TimerMgr::UpdateTimer(0.1f, list));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Update kTimer == null"), 1);
}

}  // namespace
