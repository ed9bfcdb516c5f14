#pragma once

#include "engine/script/LuaFunction.h"
#include "frame/Base.h"

#include <optional>
#include <string>
#include <vector>

// The social-share connector ("VoskShareManager"), as a stand-in without a share SDK: a share request logs
// the platforms it hides and runs the screenshot routine's callbacks around the end of the frame, and no
// share menu opens. Results are only logged.
class VoskShareManager : public Manager {
 public:
  // Without a list nothing happens; else the start callback now, the end callback at the end of the frame.
  void OpenSomeChange(const std::optional<std::vector<int>>& hidden, const std::string& text,
                      const engine::LuaFunction& start, const engine::LuaFunction& end);
  // The share SDK's result: 1 "分享成功", 2 "分享失败", 3 "分享操作被取消"; other states are ignored.
  static void OnShareResultHandler(int reqID, int state, int type, const std::string& data);

 private:
  engine::Routine Screenshot(engine::LuaFunction start, engine::LuaFunction end);
};
