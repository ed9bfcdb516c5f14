#pragma once

#include "engine/math/Math.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.f};
  Vector2 deltaPosition{0.f};
  float deltaTime = 0;  // seconds since the touch last changed
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// Key codes: printable ASCII keys by their character, the rest by these values.
namespace Key {
inline constexpr int Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Delete = 127;
inline constexpr int LeftArrow = 276, RightArrow = 275, UpArrow = 273, DownArrow = 274, Home = 278, End = 279;
inline constexpr int KeypadEnter = 271;
// The numeric keypad's digits: Keypad0 + digit.
inline constexpr int Keypad0 = 256, Keypad1 = 257, Keypad2 = 258, Keypad3 = 259, Keypad4 = 260, Keypad5 = 261,
                     Keypad6 = 262, Keypad7 = 263, Keypad8 = 264, Keypad9 = 265;
}  // namespace Key

// One keyboard event for the selected UI element: a key going down (with the character it typed, if any),
// or a named command the platform raises ("SelectAll" from a menu or shortcut). Typed text arrives as one
// key-down per character with key code 0. The control, command (the Apple key), shift and alt flags are the
// modifiers held at the time.
struct KeyEvent {
  enum class Type { KeyDown, ValidateCommand, ExecuteCommand };
  Type type = Type::KeyDown;
  int keyCode = 0;
  char32_t character = 0;
  bool control = false;
  bool command = false;
  bool shift = false;
  bool alt = false;
  std::string commandName{};
};

// The device's touches, mouse and keys as of the current frame. The host or a test injects events; they
// take effect at the start of the next frame, in the order given. A finger that goes down and up before a
// frame starts is seen as began in one frame and ended in the next, as on a device.
class Input {
 public:
  // Registers itself with the engine's frame start; the most recently made one is current.
  explicit Input(Engine& engine);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  static Input* Current();

  // --- injection (screen pixels, origin bottom-left)
  void TouchDown(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchUp(int fingerId);
  void TouchCancel(int fingerId);
  void MouseMove(Vector2 position);
  void MouseButton(int button, bool down);
  void KeyDown(int key);
  void KeyUp(int key);
  // Text typed since the last frame (what the keyboard produced); each character is also a key event.
  void TypeText(std::string text);
  // A key event (key downs also count for GetKeyDown) or a command, for the next frame.
  void SendKeyEvent(KeyEvent event);
  // The input method's pending composition (UTF-8); empty when none. Takes effect at once.
  void SetCompositionString(std::string text) { composition_ = std::move(text); }

  // --- the current frame
  // The acceleration sensor's reading in g (x right, y up, z out of the screen); zero until one is set.
  void SetAcceleration(Vector3 reading) { acceleration_ = reading; }
  Vector3 Acceleration() const { return acceleration_; }
  bool TouchSupported() const { return touchSupported_; }
  void SetTouchSupported(bool supported) { touchSupported_ = supported; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  const std::vector<Touch>& Touches() const { return touches_; }
  Vector2 MousePosition() const { return mouse_; }
  bool GetMouseButton(int button) const { return mouseHeld_.count(button) > 0; }
  bool GetMouseButtonDown(int button) const { return mouseDown_.count(button) > 0; }
  bool GetMouseButtonUp(int button) const { return mouseUp_.count(button) > 0; }
  bool GetKey(int key) const { return keysHeld_.count(key) > 0; }
  bool GetKeyDown(int key) const { return keysDown_.count(key) > 0; }
  bool GetKeyUp(int key) const { return keysUp_.count(key) > 0; }
  // Named axes and buttons over the keyboard and mouse. "Horizontal": left arrow or a (-1), right arrow or d
  // (+1); "Vertical": down arrow or s (-1), up arrow or w (+1). The raw value is -1, 0 or 1; the smoothed one
  // moves towards it by 3 per second of unscaled time and jumps to 0 when the direction reverses. Buttons:
  // "Submit" (return or the keypad's enter), "Cancel" (escape), "Jump" (space), "Fire1" (left mouse button).
  // Unknown names read 0 and false.
  float GetAxis(const std::string& name) const;
  float GetAxisRaw(const std::string& name) const;
  bool GetButton(const std::string& name) const;
  bool GetButtonDown(const std::string& name) const;
  bool GetButtonUp(const std::string& name) const;
  const std::string& InputString() const { return text_; }
  // Takes the next of this frame's key events in order; false when none is left.
  bool PopKeyEvent(KeyEvent& out);
  const std::string& compositionString() const { return composition_; }

 private:
  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton, Key, Text, KeyEvent };
  struct Event {
    Kind kind;
    int id = 0;
    Vector2 position{0.f};
    bool down = false;
    std::string text{};
    KeyEvent key{};
  };
  void Push(Kind kind, int id, Vector2 position = Vector2(0.f), bool down = false, std::string text = {});

  void BeginFrame();
  void SmoothAxes(double dt);
  // -1, 0 or 1 for the named axis at `index` of the axis table.
  float RawAxis(size_t index) const;
  // Whether `keys` or `mouse` of the named button hold the test.
  bool ButtonTest(const std::string& name, const std::set<int>& keys, const std::set<int>& mouse) const;
  Touch* FindTouch(int fingerId);

  Engine& engine_;
  int hookId_ = 0;
  Input* previous_ = nullptr;
  bool touchSupported_ = true;
  std::deque<Event> queue_;
  std::vector<Touch> touches_;
  std::vector<double> lastChange_;  // per touch, unscaled time of its last change
  Vector2 mouse_{0.f};
  Vector3 acceleration_{0.f};
  std::set<int> mouseHeld_, mouseDown_, mouseUp_;
  std::set<int> keysHeld_, keysDown_, keysUp_;
  std::string text_;
  std::deque<KeyEvent> keyEvents_;
  std::set<int> releaseNext_;
  std::string composition_;
  std::vector<float> smoothedAxes_;  // per entry of the axis table
};

}  // namespace engine
