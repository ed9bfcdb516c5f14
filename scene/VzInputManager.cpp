/*
 * Answers named axis and button queries from the device first and then from virtual controls,
 * which are kept in two maps from name to a list of pointers owned by the callers. On-screen
 * controls register an object and change it through Update, Press and Release; the queries read
 * its state when asked. Button edges are stored as frame numbers and compared with the current
 * frame, so they expire without being cleared.
 */
#include "scene/VzInputManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Joyra {

namespace {
// Name -> the virtual axes (buttons) of that name, in registration order.
std::map<std::string, std::vector<VirtualAxis*>> _virtualAxisDictionary;
std::map<std::string, std::vector<VirtualButton*>> _virtualButtonsDictionary;
// Initialised for its side effect, which is to register a hook that empties both maps when the
// process state is reset. The objects pointed to are not deleted.
const bool kReset = engine::ProcessState::OnReset([] {
  _virtualAxisDictionary.clear();
  _virtualButtonsDictionary.clear();
});

int FrameNumber() {
  engine::Engine* e = engine::Engine::Current();
  // Without an engine the frame is 0. A press recorded then is compared with -1, so it does not
  // show as a down.
  return e ? static_cast<int>(e->Time().frameCount) : 0;
}

template <class T>
void Register(std::map<std::string, std::vector<T*>>& dictionary, T* item) {
  // A null item is ignored. The same pointer registered twice is held twice, and each Unregister
  // call removes one entry.
  if (item) dictionary[item->Name()].push_back(item);
}

template <class T>
bool Unregister(std::map<std::string, std::vector<T*>>& dictionary, T* item) {
  // Searches by name and then by pointer, so other items sharing the name stay registered. The
  // item must not be null; the callers check that.
  auto it = dictionary.find(item->Name());
  if (it == dictionary.end()) return false;
  auto found = std::find(it->second.begin(), it->second.end(), item);
  if (found == it->second.end()) return false;
  it->second.erase(found);
  // Dropping an empty list keeps AxisExists and ButtonExists right, since they only look for the
  // key.
  if (it->second.empty()) dictionary.erase(it);
  return true;
}

// The device's button of the name, else the virtual buttons' answer.
template <class Device, class Virtual>
bool Button(const std::string& name, Device device, Virtual test) {
  engine::Input* input = engine::Input::Current();
  // The member pointers let one template serve the held, down and up queries. A device answer of
  // false is not final; the virtual buttons are asked next.
  if (input && (input->*device)(name)) return true;
  auto it = _virtualButtonsDictionary.find(name);
  if (it == _virtualButtonsDictionary.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](VirtualButton* b) { return (b->*test)(); });
}
}  // namespace

void VirtualButton::Press() {
  // Keeps the frame of the first press, so repeated calls while the button is held do not produce
  // another down.
  if (pressed_) return;
  pressed_ = true;
  _lastPressedFrame = FrameNumber();
}

void VirtualButton::Release() {
  pressed_ = false;
  _lastReleasedFrame = FrameNumber();
}

// A press in frame 10 is reported throughout frame 11 and no longer, whatever the order of callers
// within a frame. The test for -1, meaning never pressed, is needed because in frame 0 the
// right-hand side is also -1.
bool VirtualButton::GetButtonDown() const { return _lastPressedFrame != -1 && _lastPressedFrame == FrameNumber() - 1; }
bool VirtualButton::GetButtonUp() const { return _lastReleasedFrame != -1 && _lastReleasedFrame == FrameNumber() - 1; }

float VzInputManager::GetAxis(const std::string& name, bool raw) {
  engine::Input* input = engine::Input::Current();
  float device = input ? (raw ? input->GetAxisRaw(name) : input->GetAxis(name)) : 0.f;
  auto it = _virtualAxisDictionary.find(name);
  // The approximate test lets a virtual axis answer when the device reads almost but not exactly
  // 0. With no virtual axis of the name, the device value is returned unchanged.
  if (it == _virtualAxisDictionary.end() || !engine::math::Approximately(device, 0)) return device;
  for (VirtualAxis* axis : it->second)
    if (!engine::math::Approximately(axis->GetValue(), 0)) return axis->GetValue();
  return 0;
}

bool VzInputManager::GetButton(const std::string& name) {
  return Button(name, &engine::Input::GetButton, &VirtualButton::GetButton);
}
bool VzInputManager::GetButtonDown(const std::string& name) {
  return Button(name, &engine::Input::GetButtonDown, &VirtualButton::GetButtonDown);
}
bool VzInputManager::GetButtonUp(const std::string& name) {
  return Button(name, &engine::Input::GetButtonUp, &VirtualButton::GetButtonUp);
}

bool VzInputManager::AxisExists(const std::string& name) { return _virtualAxisDictionary.count(name) != 0; }
bool VzInputManager::ButtonExists(const std::string& name) { return _virtualButtonsDictionary.count(name) != 0; }

void VzInputManager::RegisterVirtualAxis(VirtualAxis* axis) { Register(_virtualAxisDictionary, axis); }

void VzInputManager::UnregisterVirtualAxis(VirtualAxis* axis) {
  // Null is skipped without a log entry, and the short circuit keeps Unregister from dereferencing
  // it.
  if (axis && !Unregister(_virtualAxisDictionary, axis))
    engine::LogError("Trying to unregister an axis {} that was never registered", axis->Name());
}

void VzInputManager::RegisterVirtualButton(VirtualButton* button) { Register(_virtualButtonsDictionary, button); }

void VzInputManager::UnregisterVirtualButton(VirtualButton* button) {
  if (button && !Unregister(_virtualButtonsDictionary, button))
    engine::LogError("Trying to unregister a button {} that was never registered", button->Name());
}

int VzInputManager::TouchCount() {
  engine::Input* input = engine::Input::Current();
  return input ? input->TouchCount() : 0;
}

engine::Touch VzInputManager::GetTouch(int index) {
  engine::Input* input = engine::Input::Current();
  // A caller that holds an index after the finger has lifted gets a zeroed touch in the Ended
  // phase, and the device is not asked for an index outside its range.
  if (!input || index < 0 || index >= input->TouchCount())
    return engine::Touch{0, {0, 0}, {0, 0}, 0, 0, engine::TouchPhase::Ended};
  return input->GetTouch(index);
}

}  // namespace Joyra
