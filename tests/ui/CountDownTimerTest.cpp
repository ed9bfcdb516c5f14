#include "ui/CountDownTimer.h"

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "services/ConfigSource.h"
#include "services/LanguageService.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace engine;
using std::chrono::milliseconds;

// A count-down text on a manual server clock (the device clock) starting on a whole second, with the unit
// words "s", "m", "h", "d" and a script that records the callbacks in `calls`.
class CountDownTimerTest : public testing_support::EngineFixture {
 protected:
  CountDownTimerTest() {
    wall_.Set(std::chrono::system_clock::time_point(milliseconds(1'700'000'000'000)));
    ConfigSource::SetLoaders(
        nullptr, ConfigSource::FromMemory(
                     {{"string/StringConfig_Interface", R"({"id":[16,17,18,19],"string":["s","m","h","d"]})"}}));
    GameObject* obj = E().CreateObject("Timer");
    text_ = obj->AddComponent<Text>();
    timer_ = obj->AddComponent<CountDownTimer>();
    script_.SetGlobal("timer", timer_);
    script_.Run(R"(
      calls = {}
      timer.OnTimerFinished = function(...) calls[#calls + 1] = "finished " .. table.concat({...}, " ") end
      timer.OnTimerProgressUpdated = function(p) calls[#calls + 1] = p end)");
  }
  // Advances the server clock and the frame by the same step.
  void Tick(double seconds) {
    wall_.Advance(milliseconds(static_cast<int64_t>(seconds * 1000 + 0.5)));
    Step(seconds);
  }
  std::vector<std::string> Calls() {
    script_.Run("out = {} for i, c in ipairs(calls) do out[i] = tostring(c) end text = table.concat(out, ',')");
    return Split(script_.String("text"));
  }
  static std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t from = 0;
    while (!s.empty()) {
      size_t comma = s.find(',', from);
      out.push_back(s.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    return out;
  }

  UIScript script_;
  Text* text_;
  CountDownTimer* timer_;
};

struct FormatCase {
  TimerFormat format;
  int seconds;
  const char* colons;
  const char* words;
};

// Guards every format with colons and with unit words, the leading zeros and the short format's ranges.
TEST_F(CountDownTimerTest, FormatsWithColonsOrWords) {
  const int dhms = 86400 + 3600 + 60 + 1;
  const FormatCase cases[] = {
      {TimerFormat::Second, 65, "65", "65s"},
      {TimerFormat::SecondMinute, 65, "1:05", "1m05s"},
      {TimerFormat::SecondHour, 3725, "1:02:05", "1h02m05s"},
      {TimerFormat::SecondDay, dhms, "1:01:01:01", "1d01h01m01s"},
      {TimerFormat::Minute, 125, "2", "2m"},
      {TimerFormat::MinuteHour, 3725, "1:02", "1h02m"},
      {TimerFormat::MinuteDay, dhms, "1:01:01", "1d01h01m"},
      {TimerFormat::Hour, dhms, "25", "25h"},
      {TimerFormat::HourDay, 86400 + 3600, "1:01", "1d01h"},
      {TimerFormat::Day, dhms, "1", "1d"},
      {TimerFormat::SecondDayChinese, dhms, "1d01:01:01", "1d01h01m01s"},
      {TimerFormat::SecondDayShort, 59, "0:59", "0m59s"},
      {TimerFormat::SecondDayShort, 3600, "1:00", "1h00m"},
      {TimerFormat::SecondDayShort, dhms, "1d01", "1d01h"},
      {static_cast<TimerFormat>(12), 5, "", ""},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(CountDownTimer::Format(c.seconds, c.format, false), c.colons) << static_cast<int>(c.format);
    EXPECT_EQ(CountDownTimer::Format(c.seconds, c.format, true), c.words) << static_cast<int>(c.format);
  }
}

// Guards the count-down on the server clock: the text each new second, the end's text and callbacks in order.
TEST_F(CountDownTimerTest, CountsDownToTheEnd) {
  timer_->timeFormat = TimerFormat::SecondMinute;
  script_.Run("timer:StartTimer(65, 7)");
  EXPECT_EQ(text_->text(), "1:05");
  Tick(0.05);
  EXPECT_EQ(text_->text(), "1:05");
  Tick(0.95);
  EXPECT_EQ(text_->text(), "1:04");
  EXPECT_EQ(timer_->GetSavedTime(), 64);
  for (int i = 0; i < 64; ++i) Tick(1);
  EXPECT_EQ(text_->text(), "0:00");
  EXPECT_FALSE(timer_->IsCounting());
  std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "finished 7");
  EXPECT_EQ(calls.back(), "1");
  Tick(1);
  EXPECT_EQ(Calls().size(), calls.size());
}

// Guards the progress reports: at most one per 0.1 s of server time, rising to 1.
TEST_F(CountDownTimerTest, ReportsProgressAtMostEveryTenthSecond) {
  timer_->StartTimer(2, 0);
  for (int i = 0; i < 40; ++i) Tick(0.05);
  std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  ASSERT_EQ(calls[calls.size() - 2], "finished 0");
  calls.resize(calls.size() - 2);
  EXPECT_LE(calls.size(), 14u);  // 2 s of reports more than 0.1 s apart
  double prev = 0;
  for (const std::string& c : calls) {
    double p = std::stod(c);
    EXPECT_GT(p, prev);
    EXPECT_LE(p, 1.0);
    prev = p;
  }
  EXPECT_LT(std::stod(calls.front()), 0.1);
}

// Guards SetTime (shown, stopped, no callback) and a count-down of no length (ends next frame, progress 1).
TEST_F(CountDownTimerTest, SetTimeStopsAndZeroLengthEnds) {
  timer_->timeFormat = TimerFormat::SecondMinute;
  timer_->StartTimer(65, 1);
  timer_->SetTime(30);
  EXPECT_EQ(text_->text(), "0:30");
  for (int i = 0; i < 70; ++i) Tick(1);
  EXPECT_EQ(text_->text(), "0:30");
  EXPECT_TRUE(Calls().empty());

  timer_->StartTimer(0, 3);
  Tick(0.2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"1", "finished 3", "1"}));
}

// Guards the self table passed first to both callbacks.
TEST_F(CountDownTimerTest, PassesTheSelfTable) {
  script_.Run(R"(
    owner = {name = "owner"}
    timer.OnTimerFinished = function(self, param) calls[#calls + 1] = self.name .. param end
    timer.OnTimerProgressUpdated = function(self, p) calls[#calls + 1] = self.name end
    timer:SetSelf(owner)
    timer:StartTimer(0, 4))");
  Tick(0.2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"owner", "owner4", "owner"}));
}

// Guards the minutes-and-seconds timer: shown from the first frame, never below 00 : 00, only when enabled.
TEST_F(CountDownTimerTest, UITimerCountsMinutesAndSeconds) {
  GameObject* obj = E().CreateObject("UITimer");
  auto* text = obj->AddComponent<Text>();
  auto* timer = obj->AddComponent<UITimer>();
  timer->LeftTime = 125.5f;
  timer->AutoStart = true;
  Step(0.1);
  EXPECT_EQ(text->text(), "02 : 05");
  Step(200);
  EXPECT_EQ(text->text(), "00 : 00");
  EXPECT_EQ(timer->LeftTime, 0.f);

  GameObject* idle = E().CreateObject("Idle");
  auto* idleText = idle->AddComponent<Text>();
  idle->AddComponent<UITimer>()->LeftTime = 10;
  Step(1);
  EXPECT_EQ(idleText->text(), "");
}

}  // namespace
