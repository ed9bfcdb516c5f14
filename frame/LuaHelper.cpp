#include "frame/LuaHelper.h"

#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/NormalScriptTimer.h"
#include "frame/ScalableScriptTimer.h"

#include <stdexcept>

namespace Lumbra {

namespace {

GameManager& RequireGameManager() {
  GameManager* gm = LuaHelper::GetGameManager();
  if (!gm) throw std::logic_error("LuaHelper: no GameManager");
  return *gm;
}

// current + delay as 32-bit signed values (wrapping), widened with the sign.
uint64_t PointAfter(int current, int time_delay) {
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(current) + static_cast<uint32_t>(time_delay));
  return static_cast<uint64_t>(static_cast<int64_t>(sum));
}

}  // namespace

GameManager* LuaHelper::GetGameManager() { return AppFacade::Instance().GetManager<GameManager>(ManagerName::Game); }

uint64_t LuaHelper::RegisterNormalTimePoint(int time_delay) {
  auto& timer = RequireGameManager().GetGameModule<NormalScriptTimer>(ModuleName::NormalTimer);
  return timer.Register(PointAfter(timer.GetLogicFrame(), time_delay));
}

uint64_t LuaHelper::RegisterScalableTimePoint(int time_delay) {
  auto& timer = RequireGameManager().GetGameModule<ScalableScriptTimer>(ModuleName::ScalableTimer);
  return timer.Register(PointAfter(timer.GetBattleLogicFrame(), time_delay));
}

void LuaHelper::RegesiterTimerCallBack(ScriptTimer::OnTimeCallback call_back) {
  ScriptTimer::RegisterOnTimeCallback(std::move(call_back));
}

}  // namespace Lumbra
