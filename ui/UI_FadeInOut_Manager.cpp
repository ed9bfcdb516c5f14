/*
 * Plays black full-screen fades in the order they are requested. The manager queues each request
 * and RunNext passes the front one to the panel's component, where Fade sets up an alpha tween and
 * a timer of the same length. Update drives both; when the timer ends, the request's callbacks run
 * and then the next waiting request starts. Until OnPanel has set m_UI_FadeInOut, requests only
 * queue up.
 */
#include "ui/UI_FadeInOut_Manager.h"

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "frame/PanelManager.h"
#include "ui/OverlayPanel.h"
#include "ui/UIConst.h"
#include "frame/Util.h"

#include <algorithm>

std::unique_ptr<UI_FadeInOut_Manager> UI_FadeInOut_Manager::m_instance;

void UI_FadeInOut_Update::FadeIn(float _fFadeTime, const engine::LuaFunction& _kluaFunc,
                                 std::function<void()> _kAction) {
  Fade(0.f, 1.f, _fFadeTime, _kluaFunc, std::move(_kAction));
}

void UI_FadeInOut_Update::FadeOut(float _fFadeTime, const engine::LuaFunction& _kluaFunc,
                                  std::function<void()> _kAction) {
  Fade(1.f, 0.f, _fFadeTime, _kluaFunc, std::move(_kAction));
}

void UI_FadeInOut_Update::Fade(float from, float to, float time, const engine::LuaFunction& luaFunc,
                               std::function<void()> action) {
  if (!m_Image_Black) {
    engine::GameObject* black = Lumbra::Util::FindInChildren(&GetGameObject(), "m_Image_Black");
    m_Image_Black = black ? black->GetComponent<engine::Image>() : nullptr;
  }
  if (!m_Image_Black) return;
  tweenFrom_ = from;
  tweenTo_ = to;
  tweenTime_ = std::max(time, 0.f);
  tweenElapsed_ = 0;
  tweening_ = true;
  // A zero duration shows the end colour at once; starting from the other colour would flash it
  // until the next Update.
  m_Image_Black->SetColor({0, 0, 0, tweenTime_ > 0 ? from : to});
  m_Image_Black->raycastTarget = true;
  // The timer keeps its own copy of luaFunc, since RunNext releases the request's copy straight
  // after this call.
  m_kTimerMgr.Wait(time, [luaFunc, action = std::move(action)] {
    if (luaFunc) luaFunc.Call();
    if (action) action();
  });
}

void UI_FadeInOut_Update::Update() {
  const float dt = static_cast<float>(GetEngine().Time().deltaTime);
  if (tweening_ && m_Image_Black) {
    tweenElapsed_ += dt;
    const float t = tweenTime_ > 0 ? std::min(tweenElapsed_ / tweenTime_, 1.f) : 1.f;
    m_Image_Black->SetColor({0, 0, 0, tweenFrom_ + (tweenTo_ - tweenFrom_) * t});
    if (t >= 1.f) {
      tweening_ = false;
      m_Image_Black->raycastTarget = false;
    }
  }
  // Timers tick after the tween step, so a callback that starts another Fade does not have its
  // fresh tween advanced or ended in the same frame.
  m_kTimerMgr.OnUpdate(dt);
}

UI_FadeInOut_Manager* UI_FadeInOut_Manager::GetInst() {
  if (m_instance) return m_instance.get();
  // The static registers the reset hook once, though GetInst can build the manager again after
  // CloseUI.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { m_instance.reset(); });
  m_instance.reset(new UI_FadeInOut_Manager());
  UI_FadeInOut_Manager* created = m_instance.get();
  LoadOverlayPanel(PanelName, created, [created](engine::GameObject* panel) { created->OnPanel(panel); });
  return created;
}

void UI_FadeInOut_Manager::OnPanel(engine::GameObject* panel) {
  RaiseOverPanels(*panel, UIConst::FadeSortingOrder);
  auto* fade = panel->GetComponent<UI_FadeInOut_Update>();
  if (!fade) fade = panel->AddComponent<UI_FadeInOut_Update>();
  m_UI_FadeInOut = fade;
  RunNext();
}

void UI_FadeInOut_Manager::FadeIn(float _fFadeTime, engine::LuaFunction _kluaFunc, std::function<void()> _kAction) {
  Enqueue({true, _fFadeTime, std::move(_kluaFunc), std::move(_kAction)});
}

void UI_FadeInOut_Manager::FadeOut(float _fFadeTime, engine::LuaFunction _kluaFunc, std::function<void()> _kAction) {
  Enqueue({false, _fFadeTime, std::move(_kluaFunc), std::move(_kAction)});
}

void UI_FadeInOut_Manager::Enqueue(Request request) {
  pending_.push_back(std::move(request));
  if (m_UI_FadeInOut && !running_) RunNext();
}

void UI_FadeInOut_Manager::RunNext() {
  if (!m_UI_FadeInOut || pending_.empty()) {
    running_ = false;
    return;
  }
  Request request = std::move(pending_.front());
  pending_.pop_front();
  // Requests still waiting start when this one ends; with none waiting, a new request starts at once.
  running_ = !pending_.empty();
  UI_FadeInOut_Manager* self = this;
  auto done = [self, action = std::move(request.action)] {
    if (action) action();
    // action may have called CloseUI, which destroys the manager, so the captured pointer is
    // compared with m_instance before it is used.
    if (m_instance.get() == self && self->running_) self->RunNext();
  };
  if (request.fadeIn) m_UI_FadeInOut->FadeIn(request.time, request.luaFunc, std::move(done));
  else m_UI_FadeInOut->FadeOut(request.time, request.luaFunc, std::move(done));
  request.luaFunc.Release();
}

void UI_FadeInOut_Manager::CloseUI() {
  for (Request& request : pending_) request.luaFunc.Release();
  pending_.clear();
  if (m_UI_FadeInOut) {
    // Cleared before the panel closes, so that no completion runs for a manager about to be
    // destroyed.
    m_UI_FadeInOut->ClearTimers();
    PanelManager::ClosePanelUI(&m_UI_FadeInOut->GetGameObject());
  }
  m_instance.reset();  // `this` ends here
}
