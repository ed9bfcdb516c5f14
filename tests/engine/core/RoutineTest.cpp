/*
 * Checks how coroutines started on a component run within the engine's frames: when each kind of
 * wait resumes, how nesting and exceptions pass control, and what ends a routine early. The tests
 * start routines on the fixture's host, move time on with Step or Steps, and compare the trace or
 * counters the bodies wrote. Code before the first wait runs inside StartRoutine, so the order of
 * starts and steps decides the expected values.
 */
#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::Routine;

struct Host : Component {};

class RoutineTest : public testing_support::EngineFixture {
 protected:
  Host* host_ = E().CreateObject("host")->AddComponent<Host>();
  std::vector<std::string> trace_;
};

// A routine runs at once up to its first wait, then resumes once per frame.
TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  // The trace comes in as a parameter because the coroutine frame keeps parameters, while captures
  // stay in the lambda object and die with it.
  auto body = [](std::vector<std::string>& t) -> Routine {
    t.push_back("begin");
    co_await engine::NextFrame();
    t.push_back("frame1");
    co_await engine::NextFrame();
    t.push_back("frame2");
  };
  EXPECT_NE(host_->StartRoutine(body(trace_)), 0u);
  EXPECT_EQ(trace_, (std::vector<std::string>{"begin"}));
  Step();
  EXPECT_EQ(trace_.back(), "frame1");
  Step();
  EXPECT_EQ(trace_.back(), "frame2");
  // The second step both resumes the last wait and runs off the end, so no routine is left to
  // count.
  EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutineEndingAtOnceReturnsZero) {
  // The co_return is what makes this lambda a coroutine; it ends without a wait, so there is no id
  // to hand out.
  auto body = []() -> Routine { co_return; };
  EXPECT_EQ(host_->StartRoutine(body()), 0u);
}

// Scaled waits freeze while the time scale is 0; real-time waits do not.
TEST_F(RoutineTest, ScaledAndRealWaits) {
  auto scaled = [](std::vector<std::string>& t) -> Routine {
    co_await engine::WaitSeconds(0.5);
    t.push_back("scaled");
  };
  auto real = [](std::vector<std::string>& t) -> Routine {
    co_await engine::WaitRealSeconds(0.5);
    t.push_back("real");
  };
  host_->StartRoutine(scaled(trace_));
  host_->StartRoutine(real(trace_));
  E().SetTimeScale(0);
  Steps(40, 0.025);  // 1 s of real time
  EXPECT_EQ(trace_, (std::vector<std::string>{"real"}));
  E().SetTimeScale(1);
  // 19 steps of 0.025 s make 0.475 s of scaled time, just short of 0.5; the twentieth reaches it.
  // The second spent at scale 0 counts for nothing.
  Steps(19, 0.025);
  EXPECT_EQ(trace_.size(), 1u);
  Step(0.025);
  EXPECT_EQ(trace_.back(), "scaled");
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
  struct Late : Component {
    std::vector<std::string>* t;
    void LateUpdate() override { t->push_back("late"); }
  };
  // LateUpdate dereferences t, so it must be set before the first step.
  E().CreateObject("late")->AddComponent<Late>()->t = &trace_;
  auto body = [](std::vector<std::string>& t) -> Routine {
    co_await engine::EndOfFrame();
    t.push_back("end");
  };
  host_->StartRoutine(body(trace_));
  Step();
  EXPECT_EQ(trace_, (std::vector<std::string>{"late", "end"}));
}

// A nested routine runs to its end before the outer one goes on; its error reaches the outer routine.
TEST_F(RoutineTest, NestedRoutinesAndErrors) {
  struct Bodies {
    static Routine Inner(std::vector<std::string>& t, bool fail) {
      t.push_back("inner");
      co_await engine::NextFrame();
      if (fail) throw std::runtime_error("inner failed");
      t.push_back("inner done");
    }
    static Routine Outer(std::vector<std::string>& t, bool fail) {
      try {
        co_await Inner(t, fail);
      } catch (const std::exception& e) {
        t.push_back(e.what());
      }
      t.push_back("outer done");
    }
  };
  host_->StartRoutine(Bodies::Outer(trace_, false));
  EXPECT_EQ(trace_, (std::vector<std::string>{"inner"}));
  // One step finishes the inner routine and carries the outer one to its end, with no extra frame
  // between.
  Step();
  EXPECT_EQ(trace_, (std::vector<std::string>{"inner", "inner done", "outer done"}));
  trace_.clear();
  host_->StartRoutine(Bodies::Outer(trace_, true));
  Step();
  EXPECT_EQ(trace_, (std::vector<std::string>{"inner", "inner failed", "outer done"}));
}

TEST_F(RoutineTest, UncaughtErrorIsLoggedAndEndsTheRoutine) {
  auto body = []() -> Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("bad step");
  };
  host_->StartRoutine(body());
  Step();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "bad step"), 1);
  EXPECT_EQ(E().Routines().Count(), 0u);
}

// Stopping, deactivating or destroying the host ends its routines, also nested ones.
TEST_F(RoutineTest, StoppedWithTheirHost) {
  auto forever = [](int& ticks) -> Routine {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  };
  int a = 0, b = 0, c = 0;
  // Starting counts 1 and the first step 2; the step after the stop must leave it there.
  engine::RoutineId id = host_->StartRoutine(forever(a));
  Step();
  host_->StopRoutine(id);
  Step();
  EXPECT_EQ(a, 2);

  host_->StartRoutine(forever(b));
  host_->GetGameObject().SetActive(false);
  Step();
  EXPECT_EQ(b, 1);
  EXPECT_EQ(host_->StartRoutine(forever(c)), 0u);  // refused on an inactive object
  // Still 0: the refused body did not run even to its first wait.
  EXPECT_EQ(c, 0);

  host_->GetGameObject().SetActive(true);
  host_->StartRoutine(forever(c));
  E().Destroy(&host_->GetGameObject());
  Steps(2);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(E().Routines().Count(), 0u);
}

// A routine may stop itself (or destroy its host) while it runs.
TEST_F(RoutineTest, RoutineMayDestroyItsOwnHost) {
  auto body = [](Host* h) -> Routine {
    co_await engine::NextFrame();
    // The host is gone after this call, so the rest of the body must not use h.
    h->GetEngine().DestroyImmediate(&h->GetGameObject());
    co_await engine::NextFrame();
  };
  host_->StartRoutine(body(host_));
  Step();
  Step();
  EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilTestsFromTheNextFrame) {
  bool flag = false;
  auto body = [](bool& f, std::vector<std::string>& t) -> Routine {
    // The predicate reaches the test's own flag through f, so it sees the later change.
    co_await engine::WaitUntil([&f] { return f; });
    t.push_back("done");
  };
  host_->StartRoutine(body(flag, trace_));
  Step();
  EXPECT_TRUE(trace_.empty());
  flag = true;
  Step();
  EXPECT_EQ(trace_.size(), 1u);
}

}  // namespace
