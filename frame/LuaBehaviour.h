#pragma once

#include "engine/core/GameObject.h"
#include "engine/script/LuaFunction.h"
#include "frame/Base.h"
#include "frame/DelayLuaFun.h"

#include <functional>
#include <map>
#include <memory>

// Ties a panel to its script module (the global table named like the panel object): calls the module's
// "Awake", "Start", "OnClick" and "OnDestroy", and holds the script functions that scripts register on the
// panel's controls (clicks, toggles, long presses, slider changes). Every held function is released when
// its registration is replaced, removed or cleared, and when the panel is destroyed.
class LuaBehaviour : public View {
 public:
  using AfterTriggerFunc = std::function<void(engine::GameObject*)>;

  // How a script click registration calls its function: f(go), f(self, go) or f(self, go, data), with
  // the toggle's new state last for toggles.
  struct ClickCall {
    engine::LuaFunction func;
    engine::LuaRef self;
    engine::LuaRef data;
    bool hasSelf = false;
    bool hasData = false;
    bool useInterval = true;
  };
  // A long-press registration: the functions given (empty ones are absent) and how they are called.
  struct LongClick {
    float timeDelay = 1;
    float timeInterval = 0.1f;
    bool repeat = false;
    engine::LuaFunction longFunc, shortFunc, downFunc, upFunc;
    engine::LuaRef data;
    bool hasData = false;
    bool enableDelay = true;
  };

  // Script registrations; a null control or a call without any function does nothing. Each first removes
  // the control's earlier registration of the same kind.
  void AddClick(engine::GameObject* go, ClickCall call);
  void AddLongClick(engine::GameObject* go, LongClick click);
  void AddValueChange(engine::GameObject* go, engine::LuaFunction luafunc);
  // The frame form, for buttons: no debounce, no registration kept; the callback, then the click sound.
  void AddClick(engine::GameObject* go, std::function<void(engine::GameObject*)> _kFunc);
  void RemoveClick(engine::GameObject* go);
  void RemoveValueChange(engine::GameObject* go);
  void ClearClick();

  // Bindable click targets of the panel's controls: the module's "OnClick"() / "OnClick"(go).
  void OnClick();
  void OnClickEvent(engine::GameObject* go);

  AfterTriggerFunc AfterTrigger;
  size_t Registrations() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  using Key = int64_t;  // the control's instance id
  void PlayButtonSound(engine::GameObject* go) const;
  void Trigger(engine::GameObject* go) const;

  std::map<Key, std::unique_ptr<DelayLuaFun>> buttons;
  std::map<Key, engine::LuaFunction> buttons_long;
  std::map<Key, engine::LuaFunction> buttons_up;
  std::map<Key, engine::LuaFunction> buttons_down;
  std::map<Key, engine::LuaFunction> buttons_value_change;
};
