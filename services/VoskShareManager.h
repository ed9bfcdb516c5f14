#pragma once

#include "engine/core/Object.h"
#include "engine/device/JavaBridge.h"
#include "engine/device/ShareSdk.h"
#include "engine/script/LuaFunction.h"
#include "frame/Base.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The social-share connector ("VoskShareManager"): loads the share template "ShareManager" (once the bundle
// loader is up) and takes its
// share SDK component; a share request takes a screenshot to the persistent data folder's "ScreenShot.png"
// at the end of the frame and opens the SDK's platform menu with the text and the picture. Results are
// only logged; before the template has loaded the screenshot is still taken and no menu opens.
class VoskShareManager : public Manager {
 public:
  // Without a list nothing happens; else the start callback now, the screenshot and the end callback at
  // the end of the frame (the end callback not when the file cannot be written).
  void OpenSomeChange(const std::optional<std::vector<int>>& hidden, const std::string& text,
                      const engine::LuaFunction& start, const engine::LuaFunction& end);
  // The share SDK's result: 1 "分享成功", 2 "分享失败", 3 "分享操作被取消"; other states are ignored.
  static void OnShareResultHandler(int reqID, int state, int type, const std::string& data);

  // Makes the share SDK's Java utility object for `object`'s name, its callbacks' suffix "_Callback"; when
  // that fails (no object, no Java side, the constructor throws) only "{0} Exception caught." is logged.
  void EditorImpl(engine::GameObject* object);

  static std::string ScreenShotPath();
  // The fixed name of the share template's instance.
  static constexpr const char* kShareObjectName = "VoskShareSdkObject";
  static constexpr const char* kTemplate = "ShareManager";

  engine::ShareSdk* Sdk() const { return ssdk.Get(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BeginLoad();
  engine::Routine Screenshot(engine::LuaFunction start, engine::LuaFunction end);

  int _async_id = 0;
  engine::Ref<engine::ShareSdk> ssdk;
  engine::Ref<engine::GameObject> obj_share;
  std::unique_ptr<engine::JavaObject> shareUtils_;
};
