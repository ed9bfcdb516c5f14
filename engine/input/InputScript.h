#pragma once

#include "engine/input/Input.h"
#include "engine/math/Math.h"

#include <sstream>
#include <string>
#include <vector>

namespace engine {

class AppBackground;
class Input;

// A small script of timed input, so a run can be driven without a screen. A line is a time (seconds of
// unscaled frame time since the start) and one or more events at that time separated by '|'; positions are
// in screen pixels; '#' starts a comment:
//   0.5 tap 640 360                   down, and up 0.05 s later
//   1.0 drag 100 200 500 200 0.5      down at the first point, moves each 1/60 s, up at the second
//   2.0 down 0 100 100 | move 0 120 100 | up 0   (finger id first)
//   3.0 text hello [12]               typed text: the rest of the event as written ('|' and '#' end it)
//   3.5 key backspace | key ctrl+a    a key: a letter, digit or sign, or backspace, delete, return, enter
//                                     (the keypad's), escape, tab, space, left, right, up, down, home, end,
//                                     keypad0 .. keypad9;
//                                     after any of ctrl+, cmd+, shift+, alt+
//   4.0 command SelectAll             a command event
//   5.0 pause                         the app goes to the background (the frames go on)
//   5.5 resume 600                    it comes back, 600 s of wall-clock time after it went
// A line with anything else (an unknown event, missing or extra values) makes the whole script invalid.
class InputScript {
 public:
  // False (with `error` set to the line and reason) when the text is not a valid script.
  bool Parse(const std::string& text, std::string& error);
  // Reads and parses a file; false with `error` set when it can't.
  bool Load(const std::string& path, std::string& error);
  // Hands `input` every event due at `time`, and the pauses and resumes to `background` (none: they are
  // skipped); each event is given once.
  void Feed(Input& input, double time, AppBackground* background = nullptr);
  bool Done() const { return next_ >= events_.size(); }

 private:
  struct Event {
    double time;
    enum class Kind { Down, Move, Up, Key, Text, Pause, Resume } kind;
    int finger = 0;
    Vector2 position{0.f};
    double away = 0;  // a resume's seconds away
    KeyEvent key{};
    std::string text{};
  };
  // A key name with its modifiers ("shift+left"); false for an unknown key or modifier.
  static bool ReadKey(const std::string& name, KeyEvent& out);
  // Reads one event (its verb and values, and nothing after them) at time `t`; false when it can't.
  static bool ReadEvent(std::istringstream& in, double t, std::vector<Event>& events);
  std::vector<Event> events_;
  size_t next_ = 0;
};

}  // namespace engine
