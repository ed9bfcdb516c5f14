#pragma once

#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "frame/TimerMgr.h"

#include <string>

class TextPic;

// Types a line into the TextPic of its object one UTF-16 code unit at a time (a surrogate pair takes two
// steps, and its first half is shown alone in between), then calls the script's finished function once the
// line has been complete for `CallFinishedTime` seconds of scaled game time.
class DramaWordPlay : public engine::Component {
 public:
  // Declared for rich-text spans; the typing does not use it.
  struct RichTextData {
    int originStartIndex = -1;
    int originEndIndex = -1;
    int terminalStartIndex = -1;
    int terminalEndIndex = -1;
  };

  float speed = 1;  // code units per second
  engine::LuaFunction onPlayFinishedLua;
  float CallFinishedTime = 0.5f;

  // Starts typing `line` after what the text shows (the text is not cleared). Nothing for an empty line. A
  // speed of 0 or below shows the whole line at once and starts the finished wait.
  void PlayDrama(const std::string& line, int speed);
  // Shows the whole last line in place of the text and starts the finished wait; nothing while a line shown
  // this way still waits for its finished call.
  void ShowAllText();

  bool IsShowAll() const { return isShowAll; }
  const std::string& ContentText() const { return contentText; }

 protected:
  void Update() override;
  void OnDestroy() override { onPlayFinishedLua.Release(); }

 private:
  TextPic* Target();
  void TypeNext(const Timer* firing);
  void StartFinishedWait();
  engine::Routine FinishedWait();

  TimerMgr mTimeMgr;
  int currentIndex = 0;
  std::string contentText;
  std::u16string units_;  // the code units of the line
  bool isShowAll = false;
  const Timer* typing_ = nullptr;  // the typing timer; firings of a dropped one are ignored
};
