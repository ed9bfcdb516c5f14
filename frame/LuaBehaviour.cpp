/*
 * Connects a panel's controls to script functions and passes the panel's own life events to its
 * script module. A script registration clears the control's earlier one, stores the function in a
 * map under the control's instance id, and adds an engine listener that carries only that key and
 * Refs to panel and control. When the event fires, the listener looks the key up, calls the script
 * function and then runs AfterTrigger. Clicks, toggles and short presses pass through a
 * DelayLuaFun, which can refuse a call; the other functions are called directly. The std::function
 * form of AddClick bypasses the maps.
 */
#include "frame/LuaBehaviour.h"

#include "engine/canvas/Selectable.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/LongPressEventTrigger.h"
#include "frame/ControlSounds.h"
#include "frame/Util.h"

#include <optional>

namespace {

// Used only by the std::function form of AddClick, as the second argument of ControlSoundId.
// Script registrations get their sound from PlayButtonSound.
constexpr int kDefaultClickSound = 201;

// A registered function's script error is reported and the behaviour goes on.
template <class F>
void Reported(F&& call) {
  // Only exceptions derived from std::exception stop here; the listener then carries on with its
  // remaining steps, such as Trigger.
  try {
    call();
  } catch (const std::exception& e) {
    engine::LogError(std::string_view(e.what()));
  }
}

// An empty isOn means a button click and adds no argument, while a toggle passes its state last
// even when it is false. For a toggle switched off with self and data, the call is func(self, go,
// data, false). Data is passed only together with self.
void CallClick(const LuaBehaviour::ClickCall& c, engine::GameObject* go, std::optional<bool> isOn) {
  Reported([&] {
    if (c.hasSelf && c.hasData) {
      if (isOn) c.func.Call(c.self, go, c.data, *isOn);
      else c.func.Call(c.self, go, c.data);
    } else if (c.hasSelf) {
      if (isOn) c.func.Call(c.self, go, *isOn);
      else c.func.Call(c.self, go);
    } else {
      if (isOn) c.func.Call(go, *isOn);
      else c.func.Call(go);
    }
  });
}

// Reuses a component the object already has, so registering twice on one control does not stack a
// second trigger on it.
template <class T>
T* GetOrAdd(engine::GameObject& o) {
  T* t = o.GetComponent<T>();
  return t ? t : o.AddComponent<T>();
}

}  // namespace

void LuaBehaviour::Awake() { Lumbra::Util::CallMethodNoResults(Name(), "Awake", &GetGameObject()); }
void LuaBehaviour::Start() { Lumbra::Util::CallMethodNoResults(Name(), "Start"); }
void LuaBehaviour::OnClick() { Lumbra::Util::CallMethodNoResults(Name(), "OnClick"); }
void LuaBehaviour::OnClickEvent(engine::GameObject* go) { Lumbra::Util::CallMethodNoResults(Name(), "OnClick", go); }

void LuaBehaviour::OnDestroy() {
  // The module hears of the destruction first, while the registrations still exist. AfterTrigger
  // is dropped before the base class finishes, so a listener that fires later finds neither a key
  // nor a callback.
  Lumbra::Util::CallMethodNoResults(Name(), "OnDestroy");
  ClearClick();
  AfterTrigger = nullptr;
  View::OnDestroy();
}

void LuaBehaviour::PlayButtonSound(engine::GameObject* go) const {
  // The control's own sound has priority; the script module "Audio" is asked only when
  // PlayControlSound returns false.
  if (!ControlSounds::Get().PlayControlSound(go)) Lumbra::Util::CallMethodNoResults("Audio", "PressButtonSound");
}

void LuaBehaviour::Trigger(engine::GameObject* go) const {
  if (AfterTrigger) Reported([&] { AfterTrigger(go); });
}

size_t LuaBehaviour::Registrations() const {
  // Counts functions, not controls: one long-press registration with long, short, down and up
  // functions adds 4.
  return buttons.size() + buttons_long.size() + buttons_up.size() + buttons_down.size() + buttons_value_change.size();
}

void LuaBehaviour::AddClick(engine::GameObject* go, ClickCall call) {
  // An empty function returns before RemoveClick, so it leaves the control's current registration
  // in place; use RemoveClick to take one off.
  if (!go || go->IsDestroying() || !call.func) return;
  RemoveClick(go);
  Key key = go->InstanceId();
  std::unique_ptr<DelayLuaFun> holder = DelayLuaFun::Get();
  holder->EnableDelay = call.useInterval;
  engine::Ref<LuaBehaviour> self(this);
  engine::Ref<engine::GameObject> control(go);
  // Listeners find the registration by key when they fire: a cleared registration calls nothing, and only
  // the wrapper holds the script function.
  if (auto* button = go->GetComponent<engine::Button>()) {
    // The script function is captured by the holder, not by the listener, so releasing the map
    // entry is enough to stop the click from reaching the script.
    holder->Func = [call, control] { CallClick(call, control.Get(), std::nullopt); };
    button->onClick.AddListener([self, key, control] {
      if (!self || !control) return;
      auto it = self->buttons.find(key);
      // CanInvoke is asked before the sound, so a click that the holder refuses is silent and does
      // not reach AfterTrigger either.
      if (it == self->buttons.end() || !it->second->CanInvoke()) return;
      self->PlayButtonSound(control.Get());
      it->second->Invoke();
      self->Trigger(control.Get());
    });
  } else if (auto* toggle = go->GetComponent<engine::Toggle>()) {
    // The holder's Func takes no arguments, so the toggle's new state travels through this shared
    // bool. The listener writes it before InvokeToggle; written later, the script would receive
    // the state of the previous change.
    auto state = std::make_shared<bool>(false);
    holder->Func = [call, control, state] { CallClick(call, control.Get(), *state); };
    toggle->onValueChanged.AddListener([self, key, control, state](bool isOn) {
      if (!self || !control) return;
      auto it = self->buttons.find(key);
      if (it == self->buttons.end()) return;
      *state = isOn;
      // Unlike a button, a toggle runs its function first, and the sound and AfterTrigger follow
      // only if InvokeToggle returns true.
      if (!it->second->InvokeToggle()) return;
      self->PlayButtonSound(control.Get());
      self->Trigger(control.Get());
    });
  }
  buttons[key] = std::move(holder);
}

void LuaBehaviour::AddClick(engine::GameObject* go, std::function<void(engine::GameObject*)> _kFunc) {
  if (!go || go->IsDestroying()) return;
  auto* button = go->GetComponent<engine::Button>();
  if (!button) return;
  // Clears every listener on the button, including one added by a script registration, so the new
  // callback is the only one left.
  button->onClick.RemoveAllListeners();
  engine::Ref<LuaBehaviour> self(this);
  engine::Ref<engine::GameObject> control(go);
  // Only the control has to be alive here. The panel is needed just for AfterTrigger, so the
  // callback and the sound still run once the panel is gone.
  button->onClick.AddListener([self, control, func = std::move(_kFunc)] {
    if (!control) return;
    if (func) func(control.Get());
    ControlSounds& n = ControlSounds::Get();
    n.PlaySoundEffect(n.ControlSoundId(control.Get(), kDefaultClickSound));
    if (self) self->Trigger(control.Get());
  });
}

void LuaBehaviour::AddLongClick(engine::GameObject* go, LongClick click) {
  if (!go || go->IsDestroying()) return;
  if (!click.longFunc && !click.shortFunc && !click.downFunc && !click.upFunc) return;
  // Also removes a plain click on this control, because the short function below shares the
  // buttons map with AddClick: a control has either a click or a long-press registration.
  RemoveClick(go);
  Key key = go->InstanceId();
  engine::Ref<LuaBehaviour> self(this);
  engine::Ref<engine::GameObject> control(go);
  bool hasData = click.hasData;
  engine::LuaRef data = click.data;
  auto callWith = [control, hasData, data](const engine::LuaFunction& f) {
    Reported([&] {
      if (hasData) f.Call(control.Get(), data);
      else f.Call(control.Get());
    });
  };
  // The maps own the functions; the listeners look them up by key.
  auto fire = [self, key, control, callWith](std::map<Key, engine::LuaFunction> LuaBehaviour::*map) {
    if (!self || !control) return;
    auto& m = (*self).*map;
    auto it = m.find(key);
    if (it == m.end()) return;
    callWith(it->second);
    self->Trigger(control.Get());
  };
  // Absent functions get no entry, so Registrations counts only those that were given.
  if (click.longFunc) buttons_long[key] = click.longFunc;
  if (click.downFunc) buttons_down[key] = click.downFunc;
  if (click.upFunc) buttons_up[key] = click.upFunc;

  auto* trigger = GetOrAdd<LongPressEventTrigger>(*go);
  trigger->TimeDelay = click.timeDelay;
  trigger->IsRepeat = click.repeat;
  // Without repeat the interval is not written, and a reused trigger keeps the one it had.
  if (click.repeat) trigger->TimeInterval = click.timeInterval;
  trigger->OnLongPress.AddListener([fire] { fire(&LuaBehaviour::buttons_long); });
  // Only the short press goes through a DelayLuaFun and its CanInvoke test; long, down and up call
  // their functions at every event. None of the four plays a button sound here.
  if (click.shortFunc) {
    std::unique_ptr<DelayLuaFun> holder = DelayLuaFun::Get();
    holder->EnableDelay = click.enableDelay;
    holder->Func = [callWith, f = click.shortFunc] { callWith(f); };
    buttons[key] = std::move(holder);
    trigger->OnPress.AddListener([self, key, control] {
      if (!self || !control) return;
      auto it = self->buttons.find(key);
      if (it == self->buttons.end() || !it->second->CanInvoke()) return;
      it->second->Invoke();
      self->Trigger(control.Get());
    });
  }
  if (click.downFunc) trigger->OnDown.AddListener([fire] { fire(&LuaBehaviour::buttons_down); });
  if (click.upFunc) trigger->OnUp.AddListener([fire] { fire(&LuaBehaviour::buttons_up); });
}

void LuaBehaviour::AddValueChange(engine::GameObject* go, engine::LuaFunction luafunc) {
  if (!go || go->IsDestroying() || !luafunc) return;
  RemoveValueChange(go);
  Key key = go->InstanceId();
  buttons_value_change[key] = std::move(luafunc);
  auto* slider = go->GetComponent<engine::Slider>();
  if (!slider) return;
  engine::Ref<LuaBehaviour> self(this);
  engine::Ref<engine::GameObject> control(go);
  // No DelayLuaFun stands in between, so each change of the slider plays the sound and calls the
  // function with the new value, then runs AfterTrigger even if the script raised an error.
  slider->onValueChanged.AddListener([self, key, control](float value) {
    if (!self || !control) return;
    auto it = self->buttons_value_change.find(key);
    if (it == self->buttons_value_change.end()) return;
    self->PlayButtonSound(control.Get());
    Reported([&] { it->second.Call(control.Get(), value); });
    self->Trigger(control.Get());
  });
}

void LuaBehaviour::RemoveClick(engine::GameObject* go) {
  if (!go || go->IsDestroying()) return;
  // Tests button before toggle, in the same order as AddClick, so a control with both is cleaned
  // on the component that was registered.
  if (auto* button = go->GetComponent<engine::Button>()) button->onClick.RemoveAllListeners();
  else if (auto* toggle = go->GetComponent<engine::Toggle>()) toggle->onValueChanged.RemoveAllListeners();
  if (auto* trigger = go->GetComponent<LongPressEventTrigger>()) {
    trigger->OnLongPress.RemoveAllListeners();
    trigger->OnDown.RemoveAllListeners();
    trigger->OnPress.RemoveAllListeners();
    trigger->OnUp.RemoveAllListeners();
  }
  Key key = go->InstanceId();
  buttons_long.erase(key);
  buttons_up.erase(key);
  buttons_down.erase(key);
  if (auto it = buttons.find(key); it != buttons.end()) {
    // The move leaves a null holder in the map, and listeners use the holder without a null test,
    // so the entry must be erased straight after.
    DelayLuaFun::Release(std::move(it->second));
    buttons.erase(it);
  }
}

void LuaBehaviour::RemoveValueChange(engine::GameObject* go) {
  if (!go || go->IsDestroying()) return;
  if (auto* slider = go->GetComponent<engine::Slider>()) slider->onValueChanged.RemoveAllListeners();
  buttons_value_change.erase(go->InstanceId());
}

void LuaBehaviour::ClearClick() {
  // Listeners stay on their controls and simply find no key any more. The holders are null after
  // this loop, so buttons has to be cleared before an event can look one up.
  for (auto& [key, holder] : buttons) DelayLuaFun::Release(std::move(holder));
  buttons.clear();
  buttons_long.clear();
  buttons_up.clear();
  buttons_down.clear();
  buttons_value_change.clear();
}
