/*
 * Counts down to a fixed end second on the server clock and writes the remaining time into a text
 * component. StartTimer sets the end; Update recomputes the remainder from the clock, reports
 * progress to the script and finally runs the callbacks. Format turns seconds into text through
 * Builder, which asks Separator what follows a number. UITimer works independently and subtracts
 * the frame's delta time from LeftTime.
 */
#include "ui/CountDownTimer.h"

#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "frame/LuaHelper.h"
#include "services/LanguageService.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The interface texts of the unit words: seconds, minutes, hours, days.
constexpr int kUnitWordIds[] = {16, 17, 18, 19};

std::string UnitWord(int id) { return LanguageService::Instance().GetFromFile(TextType::INTERFACE, id); }

// DayChinese yields the day word even without `chinese`. With `chinese` the last number gets its
// unit word too; otherwise it ends the text bare. The other units index kUnitWordIds by value, so
// TimeType and that table must keep the same order.
std::string Separator(TimeType unit, bool last, bool chinese) {
  if (unit == TimeType::DayChinese) return UnitWord(kUnitWordIds[3]);
  if (chinese) return UnitWord(kUnitWordIds[static_cast<int>(unit)]);
  return last ? "" : ":";
}

// Writes the numbers with their separators: the first as it is, every further one with two digits.
class Builder {
 public:
  explicit Builder(bool chinese) : chinese_(chinese) {}
  Builder& Add(int value, TimeType unit, bool last = false) {
    if (first_ || value < 0 || value > 9) out_ += std::to_string(value);
    else out_ += fmt::format("0{}", value);
    first_ = false;
    out_ += Separator(unit, last, chinese_);
    return *this;
  }
  std::string Take() { return std::move(out_); }

 private:
  bool chinese_;
  bool first_ = true;
  std::string out_;
};

// Saturates instead of wrapping, since the difference of two clock values may not fit an int.
int Clamp(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

std::string CountDownTimer::Format(int n, TimerFormat format, bool chinese) {
  // Capitals are whole totals, small letters the remainder within the next larger unit. 93784
  // gives D 1, H 26, M 1563 and h 2, m 3, s 4: without unit words SecondHour shows "26:03:04" and
  // SecondDay "1:02:03:04".
  const int D = n / 86400, H = n / 3600, M = n / 60;
  const int h = (n % 86400) / 3600, m = (n % 3600) / 60, s = n % 60;
  using T = TimeType;
  Builder b(chinese);
  switch (format) {
    case TimerFormat::Second:
      return b.Add(n, T::Second, true).Take();
    case TimerFormat::SecondMinute:
      return b.Add(M, T::Minute).Add(s, T::Second, true).Take();
    case TimerFormat::SecondHour:
      return b.Add(H, T::Hour).Add(m, T::Minute).Add(s, T::Second, true).Take();
    case TimerFormat::SecondDay:
      return b.Add(D, T::Day).Add(h, T::Hour).Add(m, T::Minute).Add(s, T::Second, true).Take();
    case TimerFormat::Minute:
      return b.Add(M, T::Minute, true).Take();
    case TimerFormat::MinuteHour:
      return b.Add(H, T::Hour).Add(m, T::Minute, true).Take();
    case TimerFormat::MinuteDay:
      return b.Add(D, T::Day).Add(h, T::Hour).Add(m, T::Minute, true).Take();
    case TimerFormat::Hour:
      return b.Add(H, T::Hour, true).Take();
    case TimerFormat::HourDay:
      return b.Add(D, T::Day).Add(h, T::Hour, true).Take();
    case TimerFormat::Day:
      return b.Add(D, T::Day, true).Take();
    case TimerFormat::SecondDayChinese:
      return b.Add(D, T::DayChinese).Add(h, T::Hour).Add(m, T::Minute).Add(s, T::Second, true).Take();
    case TimerFormat::SecondDayShort:
      // Two units at a time: from a day up days and hours, below an hour minutes and seconds, in
      // between hours and minutes. 184 gives "3:04".
      if (n >= 86400) return b.Add(D, T::DayChinese).Add(h, T::Hour, true).Take();
      if (n < 3600) return b.Add(m, T::Minute).Add(s, T::Second, true).Take();
      return b.Add(h, T::Hour).Add(m, T::Minute, true).Take();
  }
  return "";
}

engine::Text* CountDownTimer::CountText() {
  if (!desText) desText = GetGameObject().GetComponent<engine::Text>();
  return desText.Get();
}

void CountDownTimer::Show(int seconds) {
  if (engine::Text* text = CountText()) text->SetText(Format(seconds, timeFormat, isChinese));
}

template <class... A>
void CountDownTimer::Call(const engine::LuaFunction& fn, const A&... args) const {
  if (!fn) return;
  if (mSelf.Valid()) engine::LuaFunction(fn.Function(), mSelf).Call(args...);
  else fn.Call(args...);
}

void CountDownTimer::StartTimer(int show_time, int param) {
  savedTime = totalTime = show_time;
  callbackParam = param;
  Show(show_time);
  lastTime = Lumbra::LuaHelper::GetCurTime();
  lastTimeMil = Lumbra::LuaHelper::GetTickCount();
  // A negative `show_time` puts the end before now, and the next Update then finishes the timer.
  endTime = static_cast<uint64_t>(static_cast<int64_t>(lastTime) + show_time);
  isBegin = true;
}

void CountDownTimer::SetTime(int mTime) {
  savedTime = mTime;
  Show(mTime);
  isBegin = false;
}

void CountDownTimer::Update() {
  if (!isBegin) return;
  curTime = Lumbra::LuaHelper::GetCurTime();
  // Signed: the end may lie behind the server clock.
  savedTime = Clamp(static_cast<int64_t>(endTime) - static_cast<int64_t>(curTime));
  curTimeMil = Lumbra::LuaHelper::GetTickCount();
  // A signed difference, so a clock that steps back gives a negative number and no report rather
  // than a huge one.
  if (static_cast<int64_t>(curTimeMil - lastTimeMil) > 100) {
    lastTimeMil = curTimeMil;
    int64_t left = static_cast<int64_t>(endTime) * 1000 - static_cast<int64_t>(curTimeMil);
    // Held at 0 before the unsigned conversion. With totalTime 10 and 2500 ms left, progress
    // becomes 1 - 2.5 / 10 = 0.75.
    savedTimeMil = left > 0 ? static_cast<uint64_t>(left) : 0;
    // A count-down of no length is complete: never 0/0 to the script.
    progress = totalTime == 0 ? 1.f : 1.f - static_cast<float>(static_cast<double>(savedTimeMil) / 1000.0 / totalTime);
    Call(OnTimerProgressUpdated, progress);
  }
  if (curTime != lastTime) {
    lastTime = curTime;
    Show(savedTime);
  }
  if (savedTime <= 0) {
    savedTime = 0;
    Show(0);
    // Cleared before the callbacks, so a StartTimer called from OnTimerFinished keeps the timer
    // running; the final progress of 1 still follows it.
    isBegin = false;
    Call(OnTimerFinished, callbackParam);
    Call(OnTimerProgressUpdated, 1);
  }
}

void UITimer::Awake() { _text = GetGameObject().GetComponent<engine::Text>(); }

void UITimer::Update() {
  if (!isEnable || LeftTime <= 0) return;
  // Held at 0, so the last write is "00 : 00" and later frames return early. Minutes are not
  // wrapped into hours: 3700 s shows "61 : 40".
  LeftTime = std::max(0.f, LeftTime - static_cast<float>(GetEngine().Time().deltaTime));
  if (engine::Text* text = _text.Get())
    text->SetText(fmt::format("{:02} : {:02}", static_cast<int>(std::floor(LeftTime / 60)),
                              static_cast<int>(std::floor(std::fmod(LeftTime, 60.f)))));
}
