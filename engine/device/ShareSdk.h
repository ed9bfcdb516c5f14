#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a share hands the share SDK.
struct ShareRequest {
  std::string text;
  std::string imagePath;
  int contentType = 0;
  std::vector<std::string> hiddenPlatforms;  // platform ids as decimal texts
};

// A desktop stand-in for the social-share SDK's component (it sits on the app's share template): opening the
// platform menu records the request and logs it; at an update of a later frame the "player" picks and the result
// handler hears `answerState` (1 success, 2 failure, 3 cancelled; a template sets it, 1 by default).
class ShareSdk : public Component {
 public:
  using ResultHandler = std::function<void(int reqID, int state, int type, const std::string& data)>;
  struct Menu {
    std::optional<std::vector<int>> platforms;
    ShareRequest request;
    float x = 0, y = 0;
  };

  void SetShareResultHandler(ResultHandler handler) { handler_ = std::move(handler); }
  // `platforms` none offers the configured ones.
  void ShowPlatformList(const std::optional<std::vector<int>>& platforms, const ShareRequest& request, float x,
                        float y);
  const std::vector<Menu>& Menus() const { return menus_; }

  int answerState = 1;

 protected:
  void Update() override;

 private:
  ResultHandler handler_;
  std::vector<Menu> menus_;
  int unanswered_ = 0;
  uint64_t openedInFrame_ = 0;
  int nextRequest_ = 1;
};

// Registers "ShareSdk" (its "answerState") for scene files and templates.
void RegisterDeviceComponentTypes();

}  // namespace engine
