/*
 * Asks the running Java activity for the app's version code and turns the text answer into an int.
 * A missing activity and an unusable answer both end in std::runtime_error.
 */
#include "services/NativeCode.h"

#include "engine/device/Device.h"
#include "engine/device/JavaBridge.h"

#include <charconv>
#include <stdexcept>

int AndroidNativeCode::GetVersionCode() {
  engine::JavaBridge* bridge = engine::JavaBridge::Installed();
  engine::JavaObject* activity =
      bridge ? bridge->GetStaticObject(engine::kJavaPlayerClass, "currentActivity") : nullptr;
  if (!activity) throw std::runtime_error("GetVersionCode: no Java activity");
  const std::string text = activity->Call("GetVersionCode", {engine::Device::Info().packageName});
  int code = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  // The whole text must be used up: "12a" parses as 12 but stops before the "a", so it is refused.
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::runtime_error("GetVersionCode: the package manager's answer is no number: " + text);
  return code;
}
