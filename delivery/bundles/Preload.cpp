/*
 * Loads the bundles requested as RESIDENT at start: Lua code, shaders, configuration and sound
 * effects. PreloadOnStart starts the four parts side by side; each sets its own flag in a shared
 * array, which the routine polls once a frame before it calls back. The requests pass an empty
 * asset name, so an answer tells only that a bundle load has ended, be it with success or failure.
 */
#include "delivery/bundles/AssetBundleModule.h"

#include "delivery/DeliveryConst.h"

#include <memory>

namespace {

constexpr const char* kConfigBundles[] = {"lua_config_client", "lua_config_normal", "lua_config_proto",
                                          "lua_config_ui"};
constexpr const char* kStringBundle = "lua_config_string";

}  // namespace

engine::Routine AssetBundleModule::PreloadOnStart(std::function<void()> _CallBack) {
  auto done = std::make_shared<std::array<bool, 4>>();
  StartRoutine(PreloadLua([done] { (*done)[0] = true; }));
  PreloadShader([done] { (*done)[1] = true; });
  StartRoutine(PreloadConfig([done] { (*done)[2] = true; }));
  PreloadSE([done] { (*done)[3] = true; });
  while (!((*done)[0] && (*done)[1] && (*done)[2] && (*done)[3])) co_await engine::NextFrame();
  if (_CallBack) _CallBack();
}

engine::Routine AssetBundleModule::PreloadLua(std::function<void()> _CallBack) {
  auto completed = std::make_shared<int>(0);
  int requested = 0;
  std::vector<std::string> names = m_Manifest ? m_Manifest->GetAllAssetBundles() : std::vector<std::string>{};
  for (const std::string& name : names) {
    // "lua_battle" is taken here, while "lua_config_ui" is left to PreloadConfig. Without a
    // manifest the list is empty and the routine ends at once.
    if (name.find("lua") == std::string::npos || name.find("lua_config") != std::string::npos) continue;
    ++requested;
    LoadAssetBundleAsync(
        name, "", LoadedABType::RESIDENT, [completed](engine::Asset*) { ++*completed; }, "");
  }
  while (*completed < requested) co_await engine::NextFrame();
  if (_CallBack) _CallBack();
}

engine::Routine AssetBundleModule::PreloadConfig(std::function<void()> _CallBack) {
  // The coroutine reaches the module through the closure, so loadOne must outlive each call;
  // awaiting every call inside this routine keeps it so.
  auto loadOne = [this](const char* bundle) -> engine::Routine {
    auto done = std::make_shared<bool>(false);
    LoadAssetBundleAsync(
        bundle, "", LoadedABType::RESIDENT, [done](engine::Asset*) { *done = true; }, "");
    while (!*done) co_await engine::NextFrame();
  };
  for (const char* bundle : kConfigBundles) co_await loadOne(bundle);
  // The string bundle is requested only after the other configuration bundles have answered and
  // this call has returned.
  GetLanguageGameSetting();
  co_await loadOne(kStringBundle);
  if (_CallBack) _CallBack();
}

void AssetBundleModule::PreloadShader(std::function<void()> _CallBack) {
  LoadAssetBundleAsync(
      DeliveryConst::kShaderBundle, "", LoadedABType::RESIDENT,
      [cb = std::move(_CallBack)](engine::Asset*) {
        if (cb) cb();
      },
      "");
}

void AssetBundleModule::PreloadSE(std::function<void()> _CallBack) {
  LoadAssetBundleAsync(
      DeliveryConst::kAudioSeBundle, "", LoadedABType::RESIDENT,
      [cb = std::move(_CallBack)](engine::Asset*) {
        if (cb) cb();
      },
      "");
}
