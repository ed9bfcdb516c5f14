#include "engine/core/Engine.h"
#include "engine/input/AppBackground.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::TouchPhase;

class InputTest : public testing_support::EngineFixture {
 protected:
  Input input_{E()};
};

// Injected touches show their phases frame by frame, as a device reports them.
TEST_F(InputTest, TouchPhasesFollowTheInjectedEvents) {
  input_.TouchDown(0, {10, 10});
  Step();
  ASSERT_EQ(input_.TouchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);
  Step();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Stationary);
  input_.TouchMove(0, {15, 10});
  input_.TouchMove(0, {20, 10});
  Step();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input_.GetTouch(0).deltaPosition, engine::Vector2(10, 0));
  input_.TouchUp(0);
  Step();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(input_.TouchCount(), 0);
}

// A down and an up given before one frame are seen in two frames, never lost, and later events keep
// their order behind them.
TEST_F(InputTest, DownAndUpBeforeOneFrameSpanTwoFrames) {
  input_.TouchDown(1, {5, 5});
  input_.TouchUp(1);
  input_.KeyDown('a');
  input_.KeyUp('a');
  Step();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FALSE(input_.GetKey('a'));
  Step();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input_.GetKeyDown('a'));
  Step();
  EXPECT_TRUE(input_.GetKeyUp('a'));
  EXPECT_FALSE(input_.GetKey('a'));
}

TEST_F(InputTest, MouseButtonsAndText) {
  input_.MouseMove({3, 4});
  input_.MouseButton(0, true);
  input_.TypeText("hi");
  Step();
  EXPECT_EQ(input_.MousePosition(), engine::Vector2(3, 4));
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_EQ(input_.InputString(), "hi");
  Step();
  EXPECT_FALSE(input_.GetMouseButtonDown(0));
  EXPECT_TRUE(input_.GetMouseButton(0));
  EXPECT_EQ(input_.InputString(), "");
}

TEST(InputScriptTest, ParsesAndRejects) {
  engine::InputScript script;
  std::string error;
  EXPECT_TRUE(script.Parse(
      "# a comment\n0.5 tap 1 2\n\n1 drag 0 0 10 0 0.1\n2 down 1 5 5\n2.1 up 1\n3 pause\n4 resume 600\n5 resume 0\n",
      error));
  const char* bad[] = {"tap 1 2",
                       "0.5 tap 1",
                       "0.5 fly 1 2",
                       "1 drag 0 0 1 1 0",
                       "1 up",
                       "0.5 tap 1 2 3",
                       "1 down 0 1 1 | fly 2",
                       "1 down 0 1 1 |",
                       "1 up 0 up 1",
                       "1 pause 3",
                       "1 resume",
                       "1 resume -1",
                       "1 resume x",
                       "1 resume 5 5",
                       "1 resume nan"};
  for (const char* text : bad) {
    EXPECT_FALSE(script.Parse(text, error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << text;
  }
}

TEST_F(InputTest, ScriptFeedsEventsWhenDue) {
  engine::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("0.1 tap 100 200\n", error));
  double t = 0;
  int began = 0, ended = 0;
  for (int i = 0; i < 20; ++i) {
    t += 1.0 / 60;
    script.Feed(input_, t);
    Step();
    for (const auto& touch : input_.Touches()) {
      began += touch.phase == TouchPhase::Began;
      ended += touch.phase == TouchPhase::Ended;
    }
  }
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(script.Done());
}

// Every event of a line is fed, at the line's time: two fingers go down together and lift together.
TEST_F(InputTest, ScriptFeedsEveryEventOfALine) {
  engine::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("0.1 down 0 10 10 | down 1 20 20\n0.2 up 0 | up 1  # both\n", error)) << error;
  script.Feed(input_, 0.1);
  Step();
  ASSERT_EQ(input_.TouchCount(), 2);
  EXPECT_EQ(input_.GetTouch(1).position, engine::Vector2(20, 20));
  script.Feed(input_, 0.2);
  Step();
  ASSERT_EQ(input_.TouchCount(), 2);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input_.GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_TRUE(script.Done());
}

// Guards the key and text lines: text is typed as written (one key event per character, emoji whole), keys
// carry their modifiers and typed character, a command event its name; unknown keys or modifiers refuse the
// script.
TEST_F(InputTest, ScriptKeyAndTextLines) {
  engine::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.Parse("0.1 text a \xF0\x9F\x98\x80[12] | key shift+left | key ctrl+x | key A\n"
                   "0.2 key backspace | command SelectAll | key enter\n",
                   error))
      << error;
  script.Feed(input_, 0.1);
  Step();
  std::vector<engine::KeyEvent> events;
  for (engine::KeyEvent e; input_.PopKeyEvent(e);) events.push_back(e);
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].character, U'a');
  EXPECT_EQ(events[1].character, U' ');
  EXPECT_EQ(events[2].character, U'\U0001F600');
  EXPECT_EQ(events[2].keyCode, 0);
  EXPECT_EQ(events[7].keyCode, engine::Key::LeftArrow);
  EXPECT_TRUE(events[7].shift);
  EXPECT_EQ(events[8].keyCode, 'x');
  EXPECT_TRUE(events[8].control);
  EXPECT_EQ(events[8].character, 0u);
  EXPECT_EQ(events[9].keyCode, 'a');
  EXPECT_EQ(events[9].character, U'A');
  EXPECT_TRUE(input_.GetKeyDown('x'));
  script.Feed(input_, 0.2);
  Step();
  EXPECT_FALSE(input_.GetKey('x'));
  events.clear();
  for (engine::KeyEvent e; input_.PopKeyEvent(e);) events.push_back(e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].keyCode, engine::Key::Backspace);
  EXPECT_EQ(events[1].type, engine::KeyEvent::Type::ExecuteCommand);
  EXPECT_EQ(events[1].commandName, "SelectAll");
  EXPECT_EQ(events[2].keyCode, engine::Key::KeypadEnter);
  // The keypad's digits are their own keys, not the digit row's.
  script.Parse("0.3 key keypad1 | key keypad9\n", error);
  script.Feed(input_, 0.3);
  Step();
  EXPECT_TRUE(input_.GetKeyDown(engine::Key::Keypad1));
  EXPECT_TRUE(input_.GetKeyDown(engine::Key::Keypad9));
  EXPECT_FALSE(input_.GetKeyDown('1'));
  for (const char* bad : {"1 key", "1 key f1", "1 key meta+a", "1 text", "1 key a b", "1 key keypad10"})
    EXPECT_FALSE(script.Parse(bad, error)) << bad;
}

// Named axes: raw follows the keys at once, the smoothed value moves 3 per second and restarts from 0 when
// the direction reverses; opposite keys cancel; unknown names read 0.
TEST_F(InputTest, NamedAxes) {
  input_.KeyDown(engine::Key::RightArrow);
  Step(0.1);
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 1.f);
  EXPECT_NEAR(input_.GetAxis("Horizontal"), 0.3f, 1e-5f);
  Step(0.5);
  EXPECT_EQ(input_.GetAxis("Horizontal"), 1.f);  // capped at the raw value
  input_.KeyUp(engine::Key::RightArrow);
  input_.KeyDown('a');
  Step(0.1);
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1.f);
  EXPECT_NEAR(input_.GetAxis("Horizontal"), -0.3f, 1e-5f);
  input_.KeyDown('d');
  Step(0.1);
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0.f);
  EXPECT_EQ(input_.GetAxis("Horizontal"), 0.f);  // reversing from the middle, then held at 0
  input_.KeyUp('a');
  input_.KeyUp('d');
  input_.KeyDown('w');
  Step(1);
  EXPECT_EQ(input_.GetAxis("Vertical"), 1.f);
  EXPECT_EQ(input_.GetAxis("Horizontal"), 0.f);
  EXPECT_EQ(input_.GetAxis("Mouse X"), 0.f);
  EXPECT_EQ(input_.GetAxisRaw("Mouse X"), 0.f);
}

struct ButtonCase {
  const char* name;
  int key;  // -1: the left mouse button
};

// Named buttons are held, down in their first frame and up in the frame they are released.
TEST_F(InputTest, NamedButtons) {
  const ButtonCase cases[] = {{"Submit", engine::Key::Return},
                              {"Submit", engine::Key::KeypadEnter},
                              {"Cancel", engine::Key::Escape},
                              {"Jump", engine::Key::Space},
                              {"Fire1", -1}};
  for (const ButtonCase& c : cases) {
    auto press = [&](bool down) {
      if (c.key < 0) {
        input_.MouseButton(0, down);
      } else if (down) {
        input_.KeyDown(c.key);
      } else {
        input_.KeyUp(c.key);
      }
    };
    press(true);
    Step();
    EXPECT_TRUE(input_.GetButton(c.name) && input_.GetButtonDown(c.name)) << c.name;
    Step();
    EXPECT_TRUE(input_.GetButton(c.name) && !input_.GetButtonDown(c.name)) << c.name;
    press(false);
    Step();
    EXPECT_TRUE(!input_.GetButton(c.name) && input_.GetButtonUp(c.name)) << c.name;
  }
  EXPECT_FALSE(input_.GetButton("Fire2"));
}

// Notes each pause and resume it hears with the engine's wall-clock time then.
class PauseRecorder : public engine::Component {
 public:
  struct Heard {
    bool paused;
    engine::WallClock::TimePoint at;
  };
  std::vector<Heard> heard;

 protected:
  void OnApplicationPause(bool paused) override { heard.push_back({paused, GetEngine().GetWallClock().UtcNow()}); }
};

// An engine whose wall clock a replayed trip to the background moves, with a recorder of what its components
// hear; Replay feeds a script over five seconds of frames, the base wall clock following the frames.
struct BackgroundReplay {
  explicit BackgroundReplay(engine::WallClock::TimePoint baseStart = {}) { base.Set(baseStart); }
  void Replay(const std::string& text) {
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    double t = 0;
    for (int frame = 0; frame < 5 * 60; ++frame) {
      t += 1.0 / 60;
      script.Feed(input, t, &background);
      clock.Advance(1.0 / 60);
      base.Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(Seconds(1.0 / 60)));
      engine.Step(1.0 / 60);
    }
  }
  using Seconds = std::chrono::duration<double>;
  engine::ManualClock clock;
  engine::ManualWallClock base;
  engine::ShiftedWallClock wall{base};
  engine::Engine engine{clock, wall};
  engine::Input input{engine};
  engine::AppBackground background{engine, wall};
  PauseRecorder* recorder = engine.CreateObject("recorder")->AddComponent<PauseRecorder>();
  engine::InputScript script;
};

// Guards the replayed trips to the background: a pause reaches the components as the app going away and a
// resume as its return, between two frames, with exactly the resume's time away between them on the
// engine's wall clock however long the script waited; a resume without a pause moves the clock by its time
// away; the frames' own wall time goes on around them.
TEST(InputScriptTest, PauseAndResumeMoveTheWallClockByTheTimeAway) {
  using Seconds = BackgroundReplay::Seconds;
  BackgroundReplay run;
  const engine::WallClock::TimePoint start = run.wall.UtcNow();
  run.Replay("1.0 pause\n1.5 resume 600\n3.0 pause\n3.1 resume 599.5\n4.0 resume 30\n");
  EXPECT_TRUE(run.script.Done());
  const std::vector<PauseRecorder::Heard>& heard = run.recorder->heard;
  ASSERT_EQ(heard.size(), 5u);
  const bool flags[] = {true, false, true, false, false};
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].paused, flags[i]) << i;
  auto gap = [&](size_t from, size_t to) { return Seconds(heard[to].at - heard[from].at).count(); };
  EXPECT_NEAR(gap(0, 1), 600, 1e-6);
  EXPECT_NEAR(gap(2, 3), 599.5, 1e-6);
  EXPECT_NEAR(Seconds(heard[0].at - start).count(), 1.0, 0.02);  // the frames' own time
  EXPECT_NEAR(gap(3, 4), 30 + 0.9, 0.02);                        // 30 s away, after 0.9 s of frames
  EXPECT_FALSE(run.engine.Paused());
}

// Guards a replayed time away longer than the wall clock can carry: a resume of more seconds than its
// nanoseconds fit (or two that together overflow the clock) counts as a long time away, and the clock never
// runs backwards. Before, such a time away became no time at all, sent the clock before 1970, or (8e9 s on a
// clock of today) overflowed the clock's reading, which the undefined-behaviour sanitizer stops on.
TEST(InputScriptTest, TimesAwayBeyondTheClockStayLong) {
  struct Row {
    const char* script;
    std::vector<double> leastGaps;  // per resume: its least seconds after its pause
  };
  const Row rows[] = {
      {"1 pause\n2 resume 1e300\n", {600}},
      {"1 pause\n2 resume 1e10\n", {600}},
      {"1 pause\n2 resume 8e9\n", {600}},
      {"1 pause\n2 resume 5e9\n3 pause\n4 resume 5e9\n", {600, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    BackgroundReplay run(engine::WallClock::TimePoint(std::chrono::seconds(1798761600)));  // 2027-01-01
    run.Replay(row.script);
    const std::vector<PauseRecorder::Heard>& heard = run.recorder->heard;
    ASSERT_EQ(heard.size(), 2 * row.leastGaps.size());
    for (size_t i = 0; i < row.leastGaps.size(); ++i) {
      EXPECT_GE(BackgroundReplay::Seconds(heard[2 * i + 1].at - heard[2 * i].at).count(), row.leastGaps[i]) << i;
      if (i > 0) {
        EXPECT_GE(heard[2 * i].at, heard[2 * i - 1].at) << i;
      }
    }
    EXPECT_GE(run.wall.UtcNow(), run.base.UtcNow());
  }
}

}  // namespace
