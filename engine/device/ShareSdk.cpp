/*
 * Keeps a count of opened share menus and answers them through the result handler in a later
 * frame. ShowPlatformList raises the count and marks the frame, and Update works it off.
 */
#include "engine/device/ShareSdk.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace engine {

void ShareSdk::ShowPlatformList(const std::optional<std::vector<int>>& platforms, const ShareRequest& request, float x,
                                float y) {
  menus_.push_back({platforms, request, x, y});
  ++unanswered_;
  // The newest menu holds back the older ones: with one opened in frame 10 and one in frame 11
  // before Update, both are answered in frame 12.
  openedInFrame_ = GetEngine().Time().frameCount;
  Log("[ShareSdk] menu at ({}, {}): type {}, image {}, hidden [{}]", x, y, request.contentType, request.imagePath,
      fmt::join(request.hiddenPlatforms, ", "));
}

void ShareSdk::Update() {
  // The player picks in a later frame, after the screenshot of the menu's frame is written.
  if (GetEngine().Time().frameCount == openedInFrame_) return;
  // Two waiting menus get ids 1 and 2 on a fresh component; without a handler the answers are
  // dropped and no id is used up.
  for (; unanswered_ > 0; --unanswered_)
    if (handler_) handler_(nextRequest_++, answerState, 0, "");
}

void RegisterDeviceComponentTypes() {
  ComponentTypes::Register("ShareSdk", [](GameObject& o, const nlohmann::json& p) -> Component* {
    // An object that already has the component keeps it, and a missing "answerState" leaves its
    // current value.
    ShareSdk* sdk = o.GetComponent<ShareSdk>() ? o.GetComponent<ShareSdk>() : o.AddComponent<ShareSdk>();
    sdk->answerState = p.value("answerState", sdk->answerState);
    return sdk;
  });
}

}  // namespace engine
