#pragma once

#include "engine/canvas/Image.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "frame/TimerMgr.h"

#include <deque>
#include <functional>
#include <memory>

// The component of "UI_FadeInOut_Panel": fades its full-screen black image ("m_Image_Black", found by that
// name below the panel) and calls back through its own timer manager, ticked every frame with scaled time.
class UI_FadeInOut_Update : public engine::Component {
 public:
  // Black over `_fFadeTime` seconds; then the script function (when set), then the action (when set). The
  // image blocks input while it fades. Nothing without the black image.
  void FadeIn(float _fFadeTime, const engine::LuaFunction& _kluaFunc, std::function<void()> _kAction);
  // The black away, the same way.
  void FadeOut(float _fFadeTime, const engine::LuaFunction& _kluaFunc, std::function<void()> _kAction);
  // Clears every timer: pending callbacks do not run.
  void ClearTimers() { m_kTimerMgr.Clear(); }

  engine::Ref<engine::Image> m_Image_Black;

 protected:
  void Update() override;

 private:
  void Fade(float from, float to, float time, const engine::LuaFunction& luaFunc, std::function<void()> action);

  TimerMgr m_kTimerMgr;
  // The running colour tween of the black image's alpha.
  float tweenFrom_ = 0, tweenTo_ = 0, tweenTime_ = 0, tweenElapsed_ = 0;
  bool tweening_ = false;
};

// The black fade over the whole screen: one panel loaded from the bundles. Requests made before the panel
// arrives wait, in order, and run one after the other once it is there, each with its own callbacks.
// Main thread only.
class UI_FadeInOut_Manager : public engine::Object {
 public:
  static constexpr const char* PanelName = "UI_FadeInOut_Panel";

  // The manager; the first call makes it and starts loading its panel.
  static UI_FadeInOut_Manager* GetInst();
  static bool IsExist() { return m_instance != nullptr; }

  void FadeIn(float _fFadeTime, engine::LuaFunction _kluaFunc, std::function<void()> _kAction);
  void FadeOut(float _fFadeTime, engine::LuaFunction _kluaFunc, std::function<void()> _kAction);
  // Drops pending requests (their script functions released), clears the panel's timers, closes the panel
  // (its bundle given back) and drops the manager.
  void CloseUI();

  size_t PendingRequests() const { return pending_.size(); }

 private:
  struct Request {
    bool fadeIn;
    float time;
    engine::LuaFunction luaFunc;
    std::function<void()> action;
  };

  UI_FadeInOut_Manager() = default;
  void Enqueue(Request request);
  void OnPanel(engine::GameObject* panel);
  // Starts the first pending request; its completion starts the next.
  void RunNext();

  static std::unique_ptr<UI_FadeInOut_Manager> m_instance;
  engine::Ref<UI_FadeInOut_Update> m_UI_FadeInOut;
  std::deque<Request> pending_;
  bool running_ = false;
};
