/*
 * Plays a text script of timed input. Parse reads each line into events, with ReadEvent expanding
 * taps and drags into separate finger events and ReadKey decoding key names, and then sorts them
 * by time. Feed is called with a rising time and passes every event that has come due to Input, or
 * to AppBackground for pauses and resumes. The cursor next_ only moves forward, so each event is
 * delivered once per successful Parse.
 */
#include "engine/input/InputScript.h"

#include "engine/input/AppBackground.h"
#include "engine/input/Input.h"
#include "engine/storage/Files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace engine {
namespace {
constexpr double kTapLength = 0.05;
constexpr double kDragStep = 1.0 / 60;
}  // namespace

// A file that cannot be read leaves the events loaded earlier in place, as does one that fails to
// parse.
bool InputScript::Load(const std::string& path, std::string& error) {
  auto text = Files::ReadText(path);
  if (!text) {
    error = "cannot read " + path;
    return false;
  }
  return Parse(*text, error);
}

// Reads names such as "ctrl+shift+a". On failure `out` may already hold some modifiers, so it
// should not be used.
bool InputScript::ReadKey(const std::string& name, KeyEvent& out) {
  static const std::pair<const char*, int> kNamed[] = {{"backspace", Key::Backspace},
                                                       {"delete", Key::Delete},
                                                       {"return", Key::Return},
                                                       {"enter", Key::KeypadEnter},
                                                       {"escape", Key::Escape},
                                                       {"tab", Key::Tab},
                                                       {"space", Key::Space},
                                                       {"left", Key::LeftArrow},
                                                       {"right", Key::RightArrow},
                                                       {"up", Key::UpArrow},
                                                       {"down", Key::DownArrow},
                                                       {"home", Key::Home},
                                                       {"end", Key::End},
                                                       {"keypad0", Key::Keypad0},
                                                       {"keypad1", Key::Keypad1},
                                                       {"keypad2", Key::Keypad2},
                                                       {"keypad3", Key::Keypad3},
                                                       {"keypad4", Key::Keypad4},
                                                       {"keypad5", Key::Keypad5},
                                                       {"keypad6", Key::Keypad6},
                                                       {"keypad7", Key::Keypad7},
                                                       {"keypad8", Key::Keypad8},
                                                       {"keypad9", Key::Keypad9}};
  std::string rest = name;
  out = KeyEvent{};
  // A plus with nothing after it is not a separator: "ctrl++" is control with the plus key, while
  // "ctrl+" is left whole and refused below.
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
    std::string modifier = rest.substr(0, plus);
    if (modifier == "ctrl") out.control = true;
    else if (modifier == "cmd") out.command = true;
    else if (modifier == "shift") out.shift = true;
    else if (modifier == "alt") out.alt = true;
    else return false;
    rest = rest.substr(plus + 1);
  }
  for (auto [key, code] : kNamed)
    if (rest == key) {
      out.keyCode = code;
      if (code == Key::Tab || code == Key::Space) out.character = static_cast<char32_t>(code);
      if (code == Key::Return || code == Key::KeypadEnter) out.character = '\n';
      return true;
    }
  // What remains has to be a single printable ASCII character other than the space, which is
  // written by name.
  if (rest.size() != 1 || rest[0] <= ' ' || rest[0] >= 127) return false;
  char c = rest[0];
  // The key code is that of the lower-case letter: both "A" and "shift+a" give the code of 'a' and
  // the character 'A'.
  out.keyCode = std::tolower(static_cast<unsigned char>(c));
  // A key with control, command or alt types nothing; shift types the upper case of a letter.
  if (!out.control && !out.command && !out.alt)
    out.character = static_cast<char32_t>(out.shift ? std::toupper(static_cast<unsigned char>(c)) : c);
  return true;
}

// Reads one event and appends what it stands for to `events`. It returns false on an unknown verb,
// a missing or bad value, or anything left over.
bool InputScript::ReadEvent(std::istringstream& in, double t, std::vector<Event>& events) {
  std::string verb;
  in >> verb;
  if (verb == "text") {
    std::string text;
    std::getline(in, text);
    // Only the one space after the verb is removed, so further leading spaces are typed. Trailing
    // ones are dropped, and a text of nothing but spaces is refused.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    if (text.empty()) return false;
    Event e{t, Event::Kind::Text};
    e.text = std::move(text);
    events.push_back(std::move(e));
    return true;
  }
  if (verb == "key" || verb == "command") {
    std::string name;
    if (!(in >> name)) return false;
    Event e{t, Event::Kind::Key};
    if (verb == "command") {
      // The name of a command is passed on unchecked, whereas a key name has to be known.
      e.key.type = KeyEvent::Type::ExecuteCommand;
      e.key.commandName = name;
    } else if (!ReadKey(name, e.key)) {
      return false;
    }
    events.push_back(std::move(e));
  } else if (verb == "tap") {
    Vector2 p;
    if (!(in >> p.x >> p.y)) return false;
    events.push_back({t, Event::Kind::Down, 0, p});
    events.push_back({t + kTapLength, Event::Kind::Up, 0, p});
  } else if (verb == "drag") {
    Vector2 from, to;
    double duration;
    // Written as a negation so that a duration that is not a number is refused as well.
    if (!(in >> from.x >> from.y >> to.x >> to.y >> duration) || !(duration > 0)) return false;
    events.push_back({t, Event::Kind::Down, 0, from});
    // A drag of 0.11 s holds 6.6 steps of 1/60 s and gets 6 moves, spread evenly over the whole
    // duration. One of 0.01 s would get none, so the minimum of 1 makes sure the finger still
    // reaches the end.
    int steps = std::max(1, static_cast<int>(duration / kDragStep));
    for (int i = 1; i <= steps; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(steps);
      events.push_back({t + duration * f, Event::Kind::Move, 0, from + (to - from) * f});
    }
    // The finger lifts one step after the last move, so the lift sorts behind it.
    events.push_back({t + duration + kDragStep, Event::Kind::Up, 0, to});
  } else if (verb == "down" || verb == "move") {
    Event e{t, verb == "down" ? Event::Kind::Down : Event::Kind::Move, 0, {}};
    if (!(in >> e.finger >> e.position.x >> e.position.y)) return false;
    events.push_back(e);
  } else if (verb == "pause") {
    events.push_back({t, Event::Kind::Pause});
  } else if (verb == "resume") {
    Event e{t, Event::Kind::Resume};
    if (!(in >> e.away) || !std::isfinite(e.away) || e.away < 0) return false;
    events.push_back(e);
  } else if (verb == "up") {
    Event e{t, Event::Kind::Up, 0, {}};
    if (!(in >> e.finger)) return false;
    events.push_back(e);
  } else {
    return false;
  }
  std::string rest;
  return !(in >> rest);  // nothing may follow an event's own values
}

// The events are gathered in a local list and replace events_ only when the whole text has been
// read, so a failure changes nothing but `error`.
bool InputScript::Parse(const std::string& text, std::string& error) {
  std::vector<Event> events;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number in an error matches the file.
    ++number;
    // A '#' starts a comment anywhere in the line, so typed text cannot contain one; the same goes
    // for the '|' that splits events.
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // "time event | event | ...": every event of the line happens at its time.
    std::istringstream timed(line);
    double t;
    if (!(timed >> t)) {
      error = "line " + std::to_string(number) + ": expected a time";
      return false;
    }
    std::string rest;
    std::getline(timed, rest);
    size_t from = 0;
    // "1.5 tap 10 20 | key a" puts the tap's down and the key at 1.5 and the tap's up at 1.55. An
    // empty part, as after a trailing bar, has no verb and fails the line.
    while (true) {
      size_t bar = rest.find('|', from);
      std::istringstream in(rest.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (!ReadEvent(in, t, events)) {
        error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
        return false;
      }
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
  }
  // The sort is needed even for a script written in order, because a tap or drag adds events later
  // than its own line's time. Being stable, it keeps events of equal time as written.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  events_ = std::move(events);
  next_ = 0;
  return true;
}

void InputScript::Feed(Input& input, double time, AppBackground* background) {
  // A long frame may hand over several events at once; their order is kept.
  for (; next_ < events_.size() && events_[next_].time <= time; ++next_) {
    const Event& e = events_[next_];
    switch (e.kind) {
      case Event::Kind::Down:
        input.TouchDown(e.finger, e.position);
        break;
      case Event::Kind::Move:
        input.TouchMove(e.finger, e.position);
        break;
      case Event::Kind::Up:
        input.TouchUp(e.finger);
        break;
      case Event::Kind::Key:
        input.SendKeyEvent(e.key);
        break;
      case Event::Kind::Text:
        input.TypeText(e.text);
        break;
      case Event::Kind::Pause:
        // Without a background object, pauses and resumes are passed over and do not come up
        // again.
        if (background) background->Pause();
        break;
      case Event::Kind::Resume:
        if (background) background->Resume(e.away);
        break;
    }
  }
}

}  // namespace engine
