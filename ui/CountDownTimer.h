#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/script/LuaFunction.h"
#include "engine/script/LuaRef.h"

#include <cstdint>
#include <string>

namespace engine {
class Text;
}

enum class TimerFormat {
  Second = 0,
  SecondMinute = 1,
  SecondHour = 2,
  SecondDay = 3,
  Minute = 4,
  MinuteHour = 5,
  MinuteDay = 6,
  Hour = 7,
  HourDay = 8,
  Day = 9,
  SecondDayChinese = 10,
  SecondDayShort = 11,
};

// The unit a separator follows.
enum class TimeType { Second = 0, Minute = 1, Hour = 2, Day = 3, DayChinese = 4 };

// A text that counts down to a moment on the server clock (LuaHelper::GetCurTime), so it stays right
// while the app sleeps or frames drop. It reports progress at most every 0.1 s of server time and calls
// OnTimerFinished(callbackParam) once at the end, then OnTimerProgressUpdated(1).
class CountDownTimer : public engine::Component {
 public:
  const char* TypeName() const override { return "CountDownTimer"; }

  bool isChinese = false;  // unit words from the interface text table instead of colons
  TimerFormat timeFormat = TimerFormat::SecondHour;
  engine::LuaFunction OnTimerFinished;
  engine::LuaFunction OnTimerProgressUpdated;

  void StartTimer(int show_time, int param);
  // Shows `mTime` and stops counting; no callback follows.
  void SetTime(int mTime);
  int GetSavedTime() const { return savedTime; }
  // Stops counting; only StartTimer starts again.
  void PauseTimer() { isBegin = false; }
  // A table passed first to both callbacks; nil clears it.
  void SetSelf(engine::LuaRef table) { mSelf = std::move(table); }
  // The text of this object, looked up once; null when it has none.
  engine::Text* CountText();

  bool IsCounting() const { return isBegin; }
  float Progress() const { return progress; }
  // `n` seconds in `format`, with the unit words when `chinese`.
  static std::string Format(int n, TimerFormat format, bool chinese);

 protected:
  void Update() override;

 private:
  void Show(int seconds);
  template <class... A>
  void Call(const engine::LuaFunction& fn, const A&... args) const;

  int callbackParam = 0;
  int totalTime = 3600;
  uint64_t endTime = 0;
  int savedTime = 0;
  uint64_t savedTimeMil = 0;
  bool isBegin = false;
  engine::Ref<engine::Text> desText;
  engine::LuaRef mSelf;
  float progress = 0;
  uint64_t lastTime = 0, curTime = 0;
  uint64_t lastTimeMil = 0, curTimeMil = 0;
};

// A minutes-and-seconds count-down on the scaled game clock: "{0:00} : {1:00}".
class UITimer : public engine::Component {
 public:
  const char* TypeName() const override { return "UITimer"; }

  float LeftTime = 0;
  bool AutoStart = false;
  bool isEnable = false;

 protected:
  void Awake() override;
  void Start() override { isEnable = AutoStart; }
  void Update() override;

 private:
  engine::Ref<engine::Text> _text;
};
