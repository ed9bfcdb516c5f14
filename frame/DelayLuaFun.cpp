#include "frame/DelayLuaFun.h"

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"

#include <vector>

namespace {

// Game times are sums of frame deltas; a click exactly one interval later must pass despite rounding.
constexpr double kTolerance = 1e-6;

std::vector<std::unique_ptr<DelayLuaFun>>& Pool() {
  static std::vector<std::unique_ptr<DelayLuaFun>> pool;
  return pool;
}

}  // namespace

double DelayLuaFun::_prevTime = 0;

double DelayLuaFun::Now() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Time().time : 0.0;
}

std::unique_ptr<DelayLuaFun> DelayLuaFun::Get() {
  auto& pool = Pool();
  if (pool.empty()) return std::make_unique<DelayLuaFun>();
  std::unique_ptr<DelayLuaFun> holder = std::move(pool.back());
  pool.pop_back();
  return holder;
}

void DelayLuaFun::Release(std::unique_ptr<DelayLuaFun> holder) {
  if (!holder) return;
  holder->Func = nullptr;
  holder->EnableDelay = true;
  Pool().push_back(std::move(holder));
}

void DelayLuaFun::SetNow() { _prevTime = Now(); }
void DelayLuaFun::ClearTime() { _prevTime = 0; }
bool DelayLuaFun::IsInCountDown() { return Now() - _prevTime < Interval - kTolerance; }

void DelayLuaFun::Invoke() {
  if (!CanInvoke()) return;
  if (Func) Func();
  SetNow();
}

bool DelayLuaFun::CanInvokeToggle() const { return !EnableDelay || Now() - _prevToggleTime > Interval + kTolerance; }

bool DelayLuaFun::InvokeToggle() {
  if (!CanInvokeToggle()) return false;
  if (Func) Func();
  _prevToggleTime = Now();
  return true;
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { DelayLuaFun::ClearTime(); });
}  // namespace
