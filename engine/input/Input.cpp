/*
 * Collects injected input in a queue and turns it into per-frame state. The injection methods only
 * append events; BeginFrame, hooked to the engine's frame start, ages the previous frame's state,
 * then applies queued events until one has to wait. The queries read the resulting touches, sets
 * and text, which hold still until the next frame start, except that PopKeyEvent consumes what it
 * returns. Axes are smoothed last, from the keys as they then stand.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {
Input* g_current = nullptr;

struct NamedAxis {
  const char* name;
  int negative[2];
  int positive[2];
};
// The order matters: a position in this table is also the index into smoothedAxes_.
constexpr NamedAxis kAxes[] = {{"Horizontal", {Key::LeftArrow, 'a'}, {Key::RightArrow, 'd'}},
                               {"Vertical", {Key::DownArrow, 's'}, {Key::UpArrow, 'w'}}};
constexpr float kAxisSpeed = 3.f;  // units per second, towards the keys and back to 0

struct NamedButton {
  const char* name;
  int keys[2];  // 0: none
  int mouse;    // -1: none
};
constexpr NamedButton kButtons[] = {{"Submit", {Key::Return, Key::KeypadEnter}, -1},
                                    {"Cancel", {Key::Escape, 0}, -1},
                                    {"Jump", {Key::Space, 0}, -1},
                                    {"Fire1", {0, 0}, 0}};

const NamedAxis* FindAxis(const std::string& name, size_t& index) {
  for (index = 0; index < std::size(kAxes); ++index)
    if (name == kAxes[index].name) return &kAxes[index];
  return nullptr;
}
}  // namespace

// The instance that was current is remembered, so the destructor can put it back. Instances should
// be destroyed in the reverse order of their making, since previous_ is not updated when the older
// one goes first.
Input::Input(Engine& engine) : engine_(engine), previous_(g_current) {
  hookId_ = engine_.AddFrameStartHook([this] { BeginFrame(); });
  g_current = this;
}

Input::~Input() {
  engine_.RemoveFrameStartHook(hookId_);
  if (g_current == this) g_current = previous_;
}

Input* Input::Current() { return g_current; }

float Input::RawAxis(size_t index) const {
  auto held = [this](const int(&keys)[2]) { return GetKey(keys[0]) || GetKey(keys[1]); };
  // Keys held for both directions cancel out to 0.
  return (held(kAxes[index].positive) ? 1.f : 0.f) - (held(kAxes[index].negative) ? 1.f : 0.f);
}

float Input::GetAxisRaw(const std::string& name) const {
  size_t index = 0;
  return FindAxis(name, index) ? RawAxis(index) : 0.f;
}

float Input::GetAxis(const std::string& name) const {
  size_t index = 0;
  // The smoothed values do not exist until the first frame has begun, so the size test makes an
  // early call read 0.
  return FindAxis(name, index) && index < smoothedAxes_.size() ? smoothedAxes_[index] : 0.f;
}

void Input::SmoothAxes(double dt) {
  smoothedAxes_.resize(std::size(kAxes), 0.f);
  // At 3 per second a frame of 0.1 s moves a value by 0.3: a held key gives 0.3, 0.6, 0.9 and then
  // 1, where min stops the overshoot. Reversing from 0.9 drops to 0 and reaches -0.3 in the same
  // frame.
  float step = kAxisSpeed * static_cast<float>(dt);
  for (size_t i = 0; i < smoothedAxes_.size(); ++i) {
    float raw = RawAxis(i);
    float& value = smoothedAxes_[i];
    if (raw * value < 0) value = 0;  // reversing starts from the middle
    value = value < raw ? std::min(raw, value + step) : std::max(raw, value - step);
  }
}

// One test serves held, pressed and released; the callers differ only in the sets they pass. Any
// one of the button's keys or its mouse button is enough.
bool Input::ButtonTest(const std::string& name, const std::set<int>& keys, const std::set<int>& mouse) const {
  for (const NamedButton& b : kButtons) {
    if (name != b.name) continue;
    for (int key : b.keys)
      if (key != 0 && keys.count(key)) return true;
    return b.mouse >= 0 && mouse.count(b.mouse) > 0;
  }
  return false;
}

bool Input::GetButton(const std::string& name) const { return ButtonTest(name, keysHeld_, mouseHeld_); }
bool Input::GetButtonDown(const std::string& name) const { return ButtonTest(name, keysDown_, mouseDown_); }
bool Input::GetButtonUp(const std::string& name) const { return ButtonTest(name, keysUp_, mouseUp_); }

void Input::Push(Kind kind, int id, Vector2 position, bool down, std::string text) {
  Event e;
  e.kind = kind;
  e.id = id;
  e.position = position;
  e.down = down;
  e.text = std::move(text);
  queue_.push_back(std::move(e));
}

void Input::TouchDown(int fingerId, Vector2 position) { Push(Kind::TouchDown, fingerId, position); }
void Input::TouchMove(int fingerId, Vector2 position) { Push(Kind::TouchMove, fingerId, position); }
void Input::TouchUp(int fingerId) { Push(Kind::TouchUp, fingerId); }
void Input::TouchCancel(int fingerId) { Push(Kind::TouchCancel, fingerId); }
void Input::MouseMove(Vector2 position) { Push(Kind::MouseMove, 0, position); }
void Input::MouseButton(int button, bool down) { Push(Kind::MouseButton, button, Vector2(0.f), down); }
void Input::KeyDown(int key) { Push(Kind::Key, key, Vector2(0.f), true); }
void Input::KeyUp(int key) { Push(Kind::Key, key, Vector2(0.f), false); }
void Input::TypeText(std::string text) { Push(Kind::Text, 0, Vector2(0.f), false, std::move(text)); }

void Input::SendKeyEvent(KeyEvent event) {
  Event e;
  e.kind = Kind::KeyEvent;
  e.id = event.keyCode;
  // Only a key down counts as a press; for commands this stays false, so they never touch the key
  // sets.
  e.down = event.type == KeyEvent::Type::KeyDown;
  e.key = std::move(event);
  queue_.push_back(std::move(e));
}

// Events not taken by the next frame start are dropped there, so a reader has to drain them within
// the frame.
bool Input::PopKeyEvent(KeyEvent& out) {
  if (keyEvents_.empty()) return false;
  out = std::move(keyEvents_.front());
  keyEvents_.pop_front();
  return true;
}

// The pointer goes into touches_ and is valid only until a touch is added or erased.
Touch* Input::FindTouch(int fingerId) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  return it == touches_.end() ? nullptr : &*it;
}

void Input::BeginFrame() {
  double now = engine_.Time().unscaledTime;
  // Ended touches were visible for one frame and go now. Walking backwards keeps the indices still
  // to be visited valid, and lastChange_ is erased in step because the two vectors run in
  // parallel.
  for (size_t i = touches_.size(); i-- > 0;) {
    if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) {
      touches_.erase(touches_.begin() + static_cast<long>(i));
      lastChange_.erase(lastChange_.begin() + static_cast<long>(i));
    }
  }
  for (size_t i = 0; i < touches_.size(); ++i) {
    touches_[i].phase = TouchPhase::Stationary;
    touches_[i].deltaPosition = Vector2(0.f);
    // Measured before this frame's events update lastChange_, so a touch that moves now reports
    // the time since its previous change.
    touches_[i].deltaTime = static_cast<float>(now - lastChange_[i]);
  }
  mouseDown_.clear();
  mouseUp_.clear();
  keysDown_.clear();
  keysUp_.clear();
  text_.clear();
  keyEvents_.clear();
  // Releases the keys pressed by last frame's key events. This comes after keysUp_ is cleared, or
  // the release would be lost.
  for (int key : releaseNext_)
    if (keysHeld_.erase(key)) keysUp_.insert(key);
  releaseNext_.clear();

  // An event that would undo a change made in this same frame waits for the next frame, and so does
  // everything after it, so every change is seen for at least one frame, in order.
  while (!queue_.empty()) {
    Event& e = queue_.front();
    // For mouse, key and text events the id is no finger, and the result goes unused.
    Touch* touch = FindTouch(e.id);
    auto changed = [&](Touch& t) { lastChange_[static_cast<size_t>(&t - touches_.data())] = now; };
    bool deferred = false;
    switch (e.kind) {
      case Kind::TouchDown:
        // A finger lifted in this frame is still listed, so its next touch waits until the ended
        // entry is erased at the following frame start.
        if (touch) {
          deferred = true;
          break;
        }
        touches_.push_back({e.id, e.position, Vector2(0.f), 0.f, 1, TouchPhase::Began});
        lastChange_.push_back(now);
        break;
      case Kind::TouchMove:
        if (!touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) break;
        // Several moves in one frame add up: steps of 5 and 3 pixels give a delta of 8.
        touch->deltaPosition += e.position - touch->position;
        touch->position = e.position;
        // A touch that began in this frame stays Began even if it also moved.
        if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
        changed(*touch);
        break;
      case Kind::TouchUp:
      case Kind::TouchCancel:
        if (!touch) break;
        if (touch->phase == TouchPhase::Began) {
          deferred = true;
          break;
        }
        touch->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        changed(*touch);
        break;
      case Kind::MouseMove:
        mouse_ = e.position;
        break;
      case Kind::MouseButton:
        if (e.down ? mouseUp_.count(e.id) > 0 : mouseDown_.count(e.id) > 0) {
          deferred = true;
          break;
        }
        // The insert succeeds only for a button not yet held, so repeated downs raise a single
        // press; the erase below does the same for releases.
        if (e.down && mouseHeld_.insert(e.id).second) mouseDown_.insert(e.id);
        if (!e.down && mouseHeld_.erase(e.id)) mouseUp_.insert(e.id);
        break;
      case Kind::Key:
        if (e.down ? keysUp_.count(e.id) > 0 : keysDown_.count(e.id) > 0) {
          deferred = true;
          break;
        }
        if (e.down && keysHeld_.insert(e.id).second) keysDown_.insert(e.id);
        if (!e.down && keysHeld_.erase(e.id)) keysUp_.insert(e.id);
        break;
      case Kind::Text:
        text_ += e.text;
        for (size_t i = 0; i < e.text.size();) {
          KeyEvent typed;
          // NextCodePoint also moves i forward, which is what ends this loop.
          typed.character = NextCodePoint(e.text, i);
          keyEvents_.push_back(typed);
        }
        break;
      case Kind::KeyEvent: {
        // Key events never wait: the selected element sees each in the frame after it was sent.
        int key = e.down ? e.id : 0;
        keyEvents_.push_back(std::move(e.key));
        if (key != 0) {
          if (keysHeld_.insert(key).second) keysDown_.insert(key);
          releaseNext_.insert(key);  // a key event is a press: the key is seen released in the next frame
        }
        break;
      }
    }
    // The event stays at the front of the queue and is tried again next frame.
    if (deferred) break;
    queue_.pop_front();
  }
  // Runs after the queue so that a key pressed in this frame already moves its axis.
  SmoothAxes(engine_.Time().unscaledDeltaTime);
}

}  // namespace engine
