#include "services/VoskShareManager.h"

#include "engine/core/Log.h"

void VoskShareManager::OpenSomeChange(const std::optional<std::vector<int>>& hidden, const std::string&,
                                      const engine::LuaFunction& start, const engine::LuaFunction& end) {
  if (!hidden) return;
  StartRoutine(Screenshot(start, end));
  for (int id : *hidden) engine::Log("隐藏的平台id为:{}", id);
}

engine::Routine VoskShareManager::Screenshot(engine::LuaFunction start, engine::LuaFunction end) {
  if (start) start.Call();
  co_await engine::EndOfFrame();
  if (end) end.Call();
}

void VoskShareManager::OnShareResultHandler(int, int state, int, const std::string&) {
  switch (state) {
    case 1: engine::Log("分享成功"); break;
    case 2: engine::Log("分享失败"); break;
    case 3: engine::Log("分享操作被取消"); break;
    default: break;
  }
}
