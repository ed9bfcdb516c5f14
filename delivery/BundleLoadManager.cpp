#include "delivery/BundleLoadManager.h"

#include "delivery/bundles/AssetBundleModule.h"
#include "engine/core/ProcessState.h"
#include "frame/MyComponentCtrl.h"

#include <map>
#include <memory>

namespace {

constexpr const char* kHolder = "_BundleLoadManager";

std::map<std::string, double>& downloadTimes() {
  static std::map<std::string, double> times;
  return times;
}

}  // namespace

float BundleLoadManager::LoadedProcess = 0;
bool BundleLoadManager::m_IsBundleInitOk = false;

BundleLoadManager* BundleLoadManager::GetInst(engine::GameObject* root) {
  if (!engine::Engine::Current()) return nullptr;
  return root ? MyComponentCtrl::Attach<BundleLoadManager>(kHolder, false, root, true, true)
              : MyComponentCtrl::Attach<BundleLoadManager>(kHolder, true, nullptr, true, true);
}

void BundleLoadManager::ABLoadMgrInit(std::function<void()> _InitOK) { StartRoutine(Initialize(std::move(_InitOK))); }

engine::Routine BundleLoadManager::Initialize(std::function<void()> _InitOK) {
  AssetBundleModule::Initialize();
  AssetBundleModule* loader = AssetBundleModule::GetInst();
  if (!loader) co_return;
  while (!loader->AssetBundleManifestObject()) co_await engine::NextFrame();
  auto preloaded = std::make_shared<bool>(false);
  loader->StartRoutine(loader->PreloadOnStart([preloaded] { *preloaded = true; }));
  while (!*preloaded) co_await engine::NextFrame();
  if (_InitOK) _InitOK();
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { m_IsBundleInitOk = false; });
  m_IsBundleInitOk = true;
}

void BundleLoadManager::SetABNameAndDownLoadTime(const std::string& name, double time) { downloadTimes()[name] = time; }

double BundleLoadManager::GetABDownLoadTime(const std::string& name) {
  auto it = downloadTimes().find(name);
  return it == downloadTimes().end() ? -1 : it->second;
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { downloadTimes().clear(); });
}  // namespace
